/*
 * Assigns a packaging material and a piece count to the articles with the number in
 * PickedArticleNumber. onLoad fills the material list first, because showPresentPackaging then
 * searches it for the article's present material. okCommand reads the list's current row and the
 * text box, checks both and the article, writes the change and closes through exitCommand; a
 * refusal or failure leaves the window open.
 */
#include "CsomagolasFormX.h"

#include "ui_CsomagolasFormX.h"

#include "ArticleChanges.h"
#include "OutsideWindowSupport.h"

#include "core/Funcs.h"
#include "core/ProgramValues.h"
#include "recordset/Database.h"
#include "recordset/Recordset.h"
#include "routines/Failure.h"
#include "ui/DataControl.h"

namespace vantor::articles {

namespace {

// A field that cannot be read gives an empty string instead of a failure. Where the failure itself
// matters the field is read directly, as okCommand does for CSKKod.
QString fieldText(const Recordset& set, const QString& field) {
    Value value;
    if (!set.field(field, &value))
        return QString();
    return NullToText(value).toDisplayText();
}

} // namespace

CsomagolasFormX::CsomagolasFormX() = default;
CsomagolasFormX::~CsomagolasFormX() = default;

void CsomagolasFormX::setupForm(QMainWindow* form) {
    m_ui = std::make_unique<Ui::CsomagolasFormX>();
    m_ui->setupUi(form);
}

void CsomagolasFormX::releaseForm() {
    m_ui.reset();
}

void CsomagolasFormX::onLoad() {
    form()->setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    m_ui->Label2->setText(programValues().PickedArticleNumber);
    connect(m_ui->Command1, &QPushButton::clicked, this, &CsomagolasFormX::okCommand);
    connect(m_ui->Command2, &QPushButton::clicked, this, &CsomagolasFormX::exitCommand);
    onEscape(form(), [this] { exitCommand(); });
    if (Status s = m_ui->CsomagoloData->refresh(); !s)
        showFailure(s);
    showPresentPackaging();
    m_ui->Text1->setFocus();
}

// Returns without a message when there is no number, no database or no such article; the window
// then stays open with the box and the current material as they were.
void CsomagolasFormX::showPresentPackaging() {
    const QString number = programValues().PickedArticleNumber;
    if (number.isEmpty())
        return;
    Status status;
    std::shared_ptr<Database> database = openArticleFile(&status);
    if (!database)
        return;
    std::unique_ptr<Recordset> article = database->openRecordset(
        QStringLiteral("select CSKID, DarabszámCsomagban from Cikkszám where cikkszám = ") +
            textLiteral(number),
        &status);
    if (!article || article->recordCount() == 0)
        return;
    m_ui->Text1->setText(fieldText(*article, QStringLiteral("DarabszámCsomagban")));
    const QString material = fieldText(*article, QStringLiteral("CSKID"));
    Recordset* materials = m_ui->CsomagoloData->recordset();
    bool isNumber = false;
    // Only the verdict is wanted here: the criterion below takes the text unquoted, and an empty
    // CSKID would leave "[Azonosító] = " without a value.
    material.toLongLong(&isNumber);
    if (materials && materials->recordCount() > 0 && isNumber) {
        // When the search fails or finds nothing, the walk goes back to the first material, so
        // that okCommand has a current row to read.
        if (Status s = materials->findFirst(QStringLiteral("[Azonosító] = ") + material);
            !s || materials->noMatch())
            (void)materials->moveFirst();
    }
}

void CsomagolasFormX::okCommand() {
    const QString number = programValues().PickedArticleNumber;
    Recordset* materials = m_ui->CsomagoloData->recordset();
    if (!materials || materials->recordCount() == 0) {
        refuse(QStringLiteral("Nincs csomagolóanyag a cikkszámtörzsben! Előbb jelöljön "
                              "csomagolóanyagot (Csomagoló anyag)."));
        return;
    }
    if (!materials->hasCurrentRow() || materials->eof() || materials->bof()) {
        refuse(QStringLiteral("Válasszon csomagolóanyagot a listából!"));
        m_ui->DBGrid1->setFocus();
        return;
    }
    const QString pieces = m_ui->Text1->text().trimmed();
    bool piecesOk = false;
    const int count = pieces.toInt(&piecesOk);
    // The length limit counts the characters of the trimmed text: "12" and "007" pass, "1000" is
    // too long, "-5" is negative, and an empty box fails in toInt.
    if (!piecesOk || pieces.size() > 3 || count < 0) {
        refuse(QStringLiteral("Adja meg a csomagonkénti darabszámot (legfeljebb 3 számjegy)!"));
        m_ui->Text1->setFocus();
        return;
    }
    Status status;
    std::shared_ptr<Database> database = openArticleFile(&status);
    if (!database) {
        showFailure(status);
        return;
    }
    // An empty number counts as no article without asking the database; a negative count stands
    // for a failed query.
    const long long articles =
        number.isEmpty() ? 0
                         : countArticles(*database, QStringLiteral("cikkszám"), number, &status);
    if (articles < 0) {
        showFailure(status);
        return;
    }
    if (articles == 0) {
        refuse(QStringLiteral("Nincs ilyen cikkszámú cikk! Csomagolás nem rendelhető hozzá."));
        return;
    }
    Value code;
    if (Status s = materials->field(QStringLiteral("CSKKod"), &code); !s) {
        showFailure(s);
        return;
    }
    // The order must follow the placeholders below: ?1 to ?3 are the new values, ?4 is the article
    // number of the condition.
    const std::vector<Value> values = {
        Value::text(fieldText(*materials, QStringLiteral("Azonosító"))), code, Value::real(count),
        Value::text(number)};
    if (Status s = runChange(
            *database,
            QStringLiteral("\"CSKID\" = ?1, \"CSKKod\" = ?2, \"DarabszámCsomagban\" = ?3"),
            QStringLiteral("\"cikkszám\" = ?4 COLLATE HU"), values);
        !s) {
        showFailure(s);
        return;
    }
    exitCommand();
}

void CsomagolasFormX::exitCommand() {
    clearExitOnClose();
    finishExit({"CsomagoloData"});
}

} // namespace vantor::articles
