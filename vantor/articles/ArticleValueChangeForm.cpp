/*
 * Runs the window that changes one price value on all articles matching a key. Loading takes the
 * key from the program values and shows it with the number of matching articles. OK counts again,
 * checks the typed value and what follows from it, asks, and only then makes the change. The key,
 * count and change all go by m_key, which is set once on load.
 */
#include "ArticleValueChangeForm.h"

#include "ArticleChanges.h"
#include "ArticleFieldRules.h"
#include "OutsideWindowSupport.h"

#include "core/HungarianFormat.h"
#include "core/ProgramValues.h"
#include "recordset/Database.h"
#include "routines/Failure.h"

#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>

namespace vantor::articles {

// Gives 0 for an empty key without opening the file, and -1 when the file cannot be opened. A
// database passed in is used as it is; otherwise one is opened and held until the count is done.
long long ArticleValueChangeForm::countSelected(Database* database) {
    if (m_key.isEmpty())
        return 0;
    Status status;
    std::shared_ptr<Database> opened;
    if (!database) {
        opened = openArticleFile(&status);
        if (!opened)
            return -1;
        database = opened.get();
    }
    return countArticles(*database, keyField(), m_key, &status);
}

void ArticleValueChangeForm::onLoad() {
    form()->setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    const ProgramValues& values = programValues();
    m_key = values.ArticleModifyKey;
    m_count = countSelected(nullptr);
    child<QLabel>(QStringLiteral("Label2"))->setText(m_key);
    // A negative count means the number is unknown, so "?" is shown instead of a misleading 0.
    child<QLabel>(QStringLiteral("Label4"))
        ->setText(m_count < 0 ? QStringLiteral("?") : QString::number(m_count));
    child<QLabel>(QStringLiteral("Label6"))->setText(formatNumber(values.PickedArticleNetPrice));
    connect(child<QPushButton>(QStringLiteral("Command1")), &QPushButton::clicked, this,
            &ArticleValueChangeForm::okCommand);
    connect(child<QPushButton>(QStringLiteral("Command2")), &QPushButton::clicked, this,
            &ArticleValueChangeForm::exitCommand);
    onEscape(form(), [this] { exitCommand(); });
    child<QLineEdit>(QStringLiteral("Text1"))->setFocus();
}

void ArticleValueChangeForm::okCommand() {
    auto* box = child<QLineEdit>(QStringLiteral("Text1"));
    // Stricter than countSelected, which turns away only an empty key: a key of blanks alone is
    // refused here.
    if (m_key.trimmed().isEmpty()) {
        refuse(emptyKeyText());
        return;
    }
    Status status;
    std::shared_ptr<Database> database = openArticleFile(&status);
    if (!database) {
        showFailure(status);
        return;
    }
    // Counted afresh on the database the change will use, since articles may have come or gone
    // since loading; the question names this number.
    m_count = countSelected(database.get());
    child<QLabel>(QStringLiteral("Label4"))->setText(QString::number(std::max(m_count, 0LL)));
    if (m_count <= 0) {
        refuse(noArticleText());
        return;
    }
    // Parsed in the regional form. The value is dereferenced only below this test.
    const std::optional<double> value = parseNumber(box->text());
    if (!value || box->text().trimmed().isEmpty()) {
        refuse(missingValueText());
        box->setFocus();
        return;
    }
    // The value and what the change works out from it must show in the article window's boxes.
    QString refusal = articleBoxShows(valueField(), *value) ? derivedRefusal(*database, m_key, *value)
                                                            : priceBoxRefusal(valueName(), *value);
    if (!refusal.isEmpty()) {
        refuse(refusal);
        box->setFocus();
        return;
    }
    // Asked last, so the user confirms only a value that has passed every check.
    if (!askYesNo(questionText(m_count, m_key, *value), QStringLiteral("FIGYELEM! Ármódosítás!")))
        return;
    int changed = 0;
    if (Status s = change(*database, m_key, *value, &changed); !s) {
        showFailure(s);
        return;
    }
    exitCommand();
}

// Adds no refusal here: an empty text means the derived values are accepted.
QString ArticleValueChangeForm::derivedRefusal(Database&, const QString&, double) const {
    return {};
}

// Reached from Escape, Command2 and a completed change. Refusals, a No and a failed change return
// before it.
void ArticleValueChangeForm::exitCommand() {
    clearExitOnClose();
    finishExit({});
}

} // namespace vantor::articles
