/*
 * Replaces one currency code with another on all articles that carry it. While the old code is
 * typed, showCount looks up how many articles would change; okCommand checks both codes, counts
 * again, asks for confirmation and calls changeCurrency. A refusal, a failure or a No leaves the
 * window open; only a successful change leads to exitCommand.
 */
#include "PenznemModositoFormX.h"

#include "ui_PenznemModositoFormX.h"

#include "ArticleChanges.h"
#include "OutsideWindowSupport.h"

#include "recordset/Database.h"
#include "routines/Failure.h"

namespace vantor::articles {

namespace {

// Letters of any script count, not just A to Z, because QChar::isLetter follows Unicode.
bool isCurrencyLetter(QChar c) {
    return c.isLetter();
}

// Capitals as the user types, the cursor kept in place.
void keepCapitals(QLineEdit* box) {
    QObject::connect(box, &QLineEdit::textChanged, box, [box](const QString& text) {
        const QString upper = text.toUpper();
        // setText below emits textChanged again; this comparison ends that second round, since the
        // text is capital by then.
        if (upper == text)
            return;
        // setText puts the cursor at the end, so it is saved first. Typing e before UR gives EUR
        // with the cursor still at 1. Capitals can be longer than the input (ß becomes SS), hence
        // the cut to maxLength.
        const int cursor = box->cursorPosition();
        box->setText(upper.left(box->maxLength()));
        box->setCursorPosition(std::min(cursor, static_cast<int>(box->text().size())));
    });
}

bool isCurrencyCode(const QString& text) {
    if (text.isEmpty() || text.size() > 3)
        return false;
    return std::all_of(text.begin(), text.end(), isCurrencyLetter);
}

} // namespace

PenznemModositoFormX::PenznemModositoFormX() = default;
PenznemModositoFormX::~PenznemModositoFormX() = default;

void PenznemModositoFormX::setupForm(QMainWindow* form) {
    m_ui = std::make_unique<Ui::PenznemModositoFormX>();
    m_ui->setupUi(form);
}

void PenznemModositoFormX::releaseForm() {
    m_ui.reset();
}

void PenznemModositoFormX::onLoad() {
    form()->setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    for (QLineEdit* box : {m_ui->Text1, m_ui->Text2}) {
        filterTypedCharacters(box, isCurrencyLetter);
        keepCapitals(box);
    }
    // Connected after keepCapitals, so its handler runs later and reads text that is already in
    // capitals.
    connect(m_ui->Text1, &QLineEdit::textChanged, this, &PenznemModositoFormX::showCount);
    connect(m_ui->Command1, &QPushButton::clicked, this, &PenznemModositoFormX::okCommand);
    connect(m_ui->Command2, &QPushButton::clicked, this, &PenznemModositoFormX::exitCommand);
    onEscape(form(), [this] { exitCommand(); });
    m_ui->Text1->setFocus();
}

void PenznemModositoFormX::showCount() {
    // Guards against a text change that arrives after releaseForm has dropped the boxes.
    if (!m_ui)
        return;
    const QString from = m_ui->Text1->text().trimmed();
    long long count = 0;
    if (isCurrencyCode(from)) {
        Status status;
        if (std::shared_ptr<Database> database = openArticleFile(&status))
            count = countArticles(*database, QStringLiteral("PENZNEM"), from, &status);
    }
    // A negative count means that counting failed. It shows as a question mark instead of a
    // message, since this runs on every change of the text.
    m_ui->Label4->setText(count < 0 ? QStringLiteral("?") : QString::number(count));
}

void PenznemModositoFormX::okCommand() {
    const QString from = m_ui->Text1->text().trimmed();
    const QString to = m_ui->Text2->text().trimmed();
    if (!isCurrencyCode(from) || !isCurrencyCode(to)) {
        refuse(QStringLiteral("A régi és az új pénznem megadása kötelező (legfeljebb 3 betű)!"));
        (isCurrencyCode(from) ? m_ui->Text2 : m_ui->Text1)->setFocus();
        return;
    }
    if (from.compare(to, Qt::CaseInsensitive) == 0) {
        refuse(QStringLiteral("A régi és az új pénznem azonos! Nincs mit módosítani."));
        m_ui->Text2->setFocus();
        return;
    }
    Status status;
    std::shared_ptr<Database> database = openArticleFile(&status);
    if (!database) {
        showFailure(status);
        return;
    }
    // Counted afresh rather than taken from the label, because articles may have changed since the
    // code was typed; the question then names the current number.
    const long long count = countArticles(*database, QStringLiteral("PENZNEM"), from, &status);
    if (count < 0) {
        showFailure(status);
        return;
    }
    m_ui->Label4->setText(QString::number(count));
    if (count == 0) {
        refuse(QStringLiteral("Nincs cikk a(z) %1 pénznemben! Nincs mit módosítani.").arg(from));
        m_ui->Text1->setFocus();
        return;
    }
    // For 12 articles, EUR and USD the first arg fills %1 with 12 and the second fills %2 and %3
    // with the two codes.
    if (!askYesNo(
            QStringLiteral("Módosítja %1 cikk pénznemét: %2 helyett %3?").arg(count).arg(from, to),
            QStringLiteral("FIGYELEM! Pénznem módosítás!")))
        return;
    if (Status s = changeCurrency(*database, from, to, nullptr); !s) {
        showFailure(s);
        return;
    }
    exitCommand();
}

void PenznemModositoFormX::exitCommand() {
    clearExitOnClose();
    finishExit({});
}

} // namespace vantor::articles
