/*
 * Runs the core of the article master window: start-up check, focus and key rules of the boxes,
 * new, duplicated and saved articles, the customer pick and the hand-over of an article. The boxes
 * are bound to the article list's data source, where typing waits as a pending edit; storeTyping
 * puts it into the row before a command adds a row or derives prices. Commands fetch the list
 * through articleSet, which gives null once the layout is released. onCreate loads the window and
 * lets checkArticleTable judge the list, and onActivate later fills the customer combo and makes a
 * first article when there is none.
 */
#include "CikkszamFormX.h"

#include "ui_CikkszamFormX.h"

#include "ArticleFieldRules.h"
#include "ArticlePrices.h"
#include "InstallationSettings.h"

#include "core/Funcs.h"
#include "core/HungarianFormat.h"
#include "core/ProgramValues.h"
#include "recordset/DataSource.h"
#include "recordset/Recordset.h"
#include "routines/CommitBoundEdit.h"
#include "routines/Failure.h"
#include "routines/RecordSearch.h"
#include "ui/BoundControls.h"
#include "ui/BusyPointer.h"
#include "ui/Colors.h"
#include "ui/DataControl.h"
#include "ui/DataGrid.h"
#include "ui/InputRules.h"
#include "ui/Seam.h"

#include <QCollator>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMainWindow>
#include <QValidator>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <tuple>
#include <utility>

namespace vantor::articles {

const QString CikkszamFormX::kAllArticles =
    QStringLiteral("select * from Cikkszám order by megnevezés");

namespace {

// Positions 0 to 42 of the article layout travel through the scratch table.
constexpr int kScratchFields = 43;
// The article grid is as wide as the window less this many pixels.
constexpr int kGridMargin = 20;

// Notices and beeps in this file go through this object, which is fetched anew at each call, so a
// reference to an earlier one is not kept.
ui::Seam& seam() {
    return ui::Seam::current();
}

// Switching to another window or opening a popup (a message box) is not entering or leaving
// a box.
bool windowSwitch(const QEvent* event) {
    // The cast is unchecked, so callers may pass focus events only; eventFilter does so from its
    // FocusIn and FocusOut cases.
    const Qt::FocusReason reason = static_cast<const QFocusEvent*>(event)->reason();
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}

// A whole number through NullToZero, 0 when it does not fit 32 bits.
int32_t wholeNumber(const QString& text) {
    // Rounds before the range test, so 2.6 becomes 3; a half goes to the even neighbour in the
    // default rounding mode, so 2.5 becomes 2.
    const double value = std::nearbyint(boxNumber(text));
    // Written as a negated "inside the range" test so that NaN, for which both comparisons are
    // false, also ends as 0 instead of reaching the cast, where it would be undefined.
    if (!(value >= std::numeric_limits<int32_t>::min() &&
          value <= std::numeric_limits<int32_t>::max()))
        return 0;
    return static_cast<int32_t>(value);
}

// Refuses typing that reads as a number its box could not show again (with an exponent):
// the box keeps what it showed, and the refusal beeps like a refused key.
class ShownNumberValidator : public QValidator {
public:
    // The box is the validator's parent, so Qt deletes the validator together with the box and
    // nobody else has to own it.
    ShownNumberValidator(QString field, QLineEdit* box) : QValidator(box), m_field(std::move(field)) {
        connect(box, &QLineEdit::inputRejected, this, [] { seam().beep(); });
    }
    State validate(QString& text, int&) const override {
        // There is no Intermediate result: a half-typed number has to be admitted by
        // articleBoxAdmits as well, or the user could not type on to the full one. Invalid makes
        // QLineEdit drop the change and emit inputRejected, which sounds the beep.
        return articleBoxAdmits(m_field, text) ? Acceptable : Invalid;
    }

private:
    QString m_field;
};

} // namespace

// Constructor and destructor are defined here because the header only forward-declares
// Ui::CikkszamFormX, and the unique_ptr needs the complete type to delete it.
CikkszamFormX::CikkszamFormX() = default;
CikkszamFormX::~CikkszamFormX() = default;

void CikkszamFormX::setupForm(QMainWindow* form) {
    m_ui = std::make_unique<Ui::CikkszamFormX>();
    m_ui->setupUi(form);
}

// From here on m_ui is null, which articleSet, refreshArticleGrid, storeTyping and eventFilter
// take as "window not loaded". The members that use m_ui without a test may run only between
// setupForm and this call.
void CikkszamFormX::releaseForm() {
    m_ui.reset();
}

DataSource& CikkszamFormX::articles() const {
    return m_ui->Cikkszam->dataSource();
}

// Folds three cases into nullptr: the layout is released, the data control has no recordset, or
// the set is not open. Callers therefore need a single null test before they use the rows.
Recordset* CikkszamFormX::articleSet() const {
    Recordset* set = m_ui ? m_ui->Cikkszam->recordset() : nullptr;
    return set && set->isOpen() ? set : nullptr;
}

bool CikkszamFormX::hasArticles() const {
    Recordset* set = articleSet();
    return set && set->recordCount() > 0;
}

void CikkszamFormX::refreshArticleGrid() {
    if (m_ui)
        m_ui->DBGrid1->refresh();
}

QString CikkszamFormX::supportSuffix() {
    const QString phone = shell::installationSettings().supportPhone.trimmed();
    return phone.isEmpty() ? QString() : QStringLiteral(" (Tel.: ") + phone + QLatin1Char(')');
}

void CikkszamFormX::onCreate() {
    // Creating the window loads it, so that its data sources are open for the check.
    load();
    // Loading can end with the window not loaded; m_ui must not be touched then.
    if (!isLoaded())
        return;
    m_ui->DBGrid2->hide();
    if (!checkArticleTable())
        return;
    ui::showArrow();
}

// Tells an unreadable list from an empty one. Without an open set the program ends after a
// critical notice; with zero rows only this window goes, after its data controls are closed. Both
// return false, and the caller must then leave the window alone.
bool CikkszamFormX::checkArticleTable() {
    Recordset* set = articleSet();
    if (!set) {
        const QString phone = shell::installationSettings().supportPhone.trimmed();
        QString title = QStringLiteral("FIGYELEM! SÚLYOS HIBA! Kérem, értesítse a forgalmazót!");
        if (!phone.isEmpty())
            title += QStringLiteral(" (Tel./Fax: ") + phone + QLatin1Char(')');
        seam().showNotice(QStringLiteral("Lemezhiba, nem található az adatbázis! A program kilép!"),
                          ui::NoticeIcon::Critical, ui::NoticeButtons::Ok, title);
        endProgram();
        return false;
    }
    // One row is enough to go on; what follows is the empty-table case.
    if (set->recordCount() != 0)
        return true;
    ui::showArrow();
    seam().showNotice(QStringLiteral("Törzsadat hiba! Nincs cikkszámtörzs felvéve!"),
                      ui::NoticeIcon::Exclamation, ui::NoticeButtons::Ok,
                      QStringLiteral("Hiba: cikkszám"));
    // dataControl may find no control of a given name, and such a name is passed over.
    for (const char* name : {"Regisztrálás", "Cikkszam", "Vamtarifaszam", "VevoData"})
        if (ui::DataControl* control = dataControl(QString::fromUtf8(name)))
            control->closeRecordset();
    unload();
    return false;
}

void CikkszamFormX::onLoad() {
    m_ui->DBGrid2->hide();
    m_ui->ProgressBar1->hide();
    // Only boxes bound to the article list that articleDigitBox accepts get the validator, and a
    // box that already has one keeps it. The check covers typing only: QLineEdit::setText is not
    // held back by a validator, which is why save tests its derived prices with articleBoxShows.
    for (QLineEdit* box : form()->findChildren<QLineEdit*>()) {
        const QString field = box->property("dataField").toString();
        if (box->property("dataSource").toString() == QLatin1String("Cikkszam") &&
            articleDigitBox(field) && !box->validator())
            box->setValidator(new ShownNumberValidator(field, box));
    }
    connectCoreCommands();
    connectFilterCommands();
    connectOperationCommands();
    ui::showArrow();
}

void CikkszamFormX::connectCoreCommands() {
    Ui::CikkszamFormX& u = *m_ui;
    connect(u.OKMent, &QAction::triggered, this, &CikkszamFormX::saveArticle);
    connect(u.OKE, &QPushButton::clicked, this, &CikkszamFormX::saveArticle);
    connect(u.UjCikkC, &QAction::triggered, this, [this] { newArticle(); });
    connect(u.Command2, &QPushButton::clicked, this, [this] { newArticle(); });
    connect(u.RekordDupla, &QAction::triggered, this, &CikkszamFormX::duplicateArticle);
    connect(u.Command3, &QPushButton::clicked, this, &CikkszamFormX::duplicateArticle);
    connect(u.Command6, &QPushButton::clicked, this, &CikkszamFormX::nameFromNumber);
    connect(u.KiValaszt, &QAction::triggered, this, &CikkszamFormX::handOver);
    connect(u.Command8, &QPushButton::clicked, this, &CikkszamFormX::handOver);
    connect(u.Segedlet, &QAction::triggered, this, &CikkszamFormX::helpCommand);
    connect(u.Vonalkod, &QAction::triggered, this, &CikkszamFormX::barcodeEntry);
    connect(u.Kilepes, &QAction::triggered, this, &CikkszamFormX::exitCommand);
    connect(u.Command4, &QPushButton::clicked, this, &CikkszamFormX::deleteArticle);
    connect(u.Combo1, &QComboBox::activated, this, &CikkszamFormX::customerChosen);
    // A box takes part in the focus and key rules only if it is listed here; a rule added to
    // eventFilter, boxEntered or boxLeft for another box would never run until that box is added
    // too.
    QLineEdit* const ruledBoxes[] = {u.Text1,  u.Text2,  u.Text3,  u.Text4,  u.Text5,
                                     u.Text11, u.Text28, u.Text39, u.Text49, u.Text51};
    for (QLineEdit* box : ruledBoxes)
        box->installEventFilter(this);
    // The form itself is watched for its Resize events, which set the width of the article grid.
    form()->installEventFilter(this);
}

// Dispatches the rules of the watched boxes. Returning true swallows the event, so neither the box
// nor a filter installed before this one sees it; the other paths pass it on to the base class.
bool CikkszamFormX::eventFilter(QObject* watched, QEvent* event) {
    // The filter can still be called when the layout is already released, and the comparisons
    // below would then go through a null pointer.
    if (!m_ui)
        return ui::Window::eventFilter(watched, event);
    if (watched == form() && event->type() == QEvent::Resize) {
        // A form 1000 pixels wide gives a grid of 980. At 20 pixels or less the grid keeps its
        // last width, as a zero or negative one would be meaningless.
        const int width = form()->width() - kGridMargin;
        if (width > 0)
            m_ui->DBGrid1->setWidth(width);
        return ui::Window::eventFilter(watched, event);
    }
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (!box)
        return ui::Window::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn:
        if (windowSwitch(event))
            break;
        if (box == m_ui->Text1 || box == m_ui->Text2 || box == m_ui->Text3) {
            if (!firstRowRule(box)) {
                // The box keeps its resting colour: the entry rules never see this entry.
                return true;
            }
        } else if (box == m_ui->Text5) {
            // Only an empty list diverts the focus; with articles present the box is entered
            // normally.
            if (!hasArticles()) {
                newArticle();
                // The new article put the focus into Text1: Text5 was entered and left at once.
                return true;
            }
        } else if (box == m_ui->Text28) {
            boxEntered(box);
        }
        break;
    case QEvent::FocusOut:
        if (windowSwitch(event))
            break;
        boxLeft(box);
        break;
    case QEvent::KeyPress:
        if (box == m_ui->Text4) {
            auto* key = static_cast<QKeyEvent*>(event);
            // Counts as typing: Backspace, or a key that yields text, unless it is Tab or Backtab
            // or is pressed with Ctrl or Alt. So "a" makes the first article on an empty list,
            // while an arrow key or Ctrl+C does not.
            const bool typed = key->key() == Qt::Key_Backspace ||
                               (!key->text().isEmpty() && key->key() != Qt::Key_Tab &&
                                key->key() != Qt::Key_Backtab &&
                                !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)));
            if (typed)
                newArticleWhenEmpty();
        }
        break;
    default:
        break;
    }
    return ui::Window::eventFilter(watched, event);
}

void CikkszamFormX::boxEntered(QLineEdit* box) {
    if (box == m_ui->Text28) {
        // The origin mark turns to capitals as the box is entered; the entry rules then
        // select it.
        const QString upper = box->text().toUpper();
        // The box is written only when capitals change something: "h" becomes "H", but "H" is left
        // alone, so merely passing through the box does not alter its text.
        if (upper != box->text())
            box->setText(upper);
    }
}

void CikkszamFormX::boxLeft(QLineEdit* box) {
    // The leave rules run once the box is back in its resting colour.
    ui::setBackColor(box, ui::systemWindowColor());
    if (box == m_ui->Text11) {
        netFromGross();
    } else if (box == m_ui->Text49) {
        organisingNetFromGross();
    } else if (box == m_ui->Text39 || box == m_ui->Text51) {
        // The two codes exclude each other, so the notice comes only when both boxes hold text;
        // its wording depends on which of the two was left. It is a warning only: neither box is
        // changed.
        if (m_ui->Text39->text().isEmpty() || m_ui->Text51->text().isEmpty())
            return;
        const QString text =
            box == m_ui->Text39
                ? QStringLiteral("A CSK kód adatot tartalmaz! Valószínűleg törölnie kell!")
                : QStringLiteral("A KT kód adatot tartalmaz! Valószínűleg törölnie kell!");
        seam().showNotice(text, ui::NoticeIcon::Exclamation, ui::NoticeButtons::Ok,
                          QStringLiteral("FIGYELEM! FELHASZNÁLÓI HIBA!"));
    }
}

// Makes the first row when Text1, Text2 or Text3 is entered on an empty list. Unlike newArticle it
// stores no default values and does not move the focus, so the user stays in the box just entered.
// False means that no row exists and the caller swallows the focus event.
bool CikkszamFormX::firstRowRule(QLineEdit* box) {
    Recordset* set = articleSet();
    if (set && set->recordCount() > 0)
        return true;
    // Chooses between two sets of messages: one for Text1, the other for Text2 and Text3. The
    // steps are the same for all three.
    const bool numberBox = box == m_ui->Text1;
    if (!set || !set->addNew()) {
        if (numberBox)
            seam().showNotice(
                QStringLiteral("A tábla jelenleg zárolt! Lépjen vissza és próbálja újra!"),
                ui::NoticeIcon::Critical, ui::NoticeButtons::Ok,
                QStringLiteral("Az ADDNEW hibáról kérem értesítse a fejlesztőket!") +
                    supportSuffix());
        else
            seam().showNotice(
                QStringLiteral("Az tábla jelenleg zárolt! Lépjen vissza és próbálja újra!"),
                ui::NoticeIcon::Exclamation, ui::NoticeButtons::Ok,
                QStringLiteral("Az ADDNEW hibáról kérem értesítse a fejlesztőket!"));
        return false;
    }
    if (!set->update()) {
        // Drops the row that addNew began, so that the set is not left in the middle of adding.
        set->cancelUpdate();
        ui::showArrow();
        if (numberBox)
            seam().showNotice(
                QStringLiteral("A rekord még nem menthető! Valószínűleg nincs frissítve az "
                               "adatbázis!"),
                ui::NoticeIcon::Critical, ui::NoticeButtons::Ok,
                QStringLiteral("FIGYELEM! (Cikkszam update HIBA)"));
        else
            seam().showNotice(QStringLiteral("A rekord még nem menthető! Próbálja újra!"),
                              ui::NoticeIcon::Exclamation, ui::NoticeButtons::Ok,
                              QStringLiteral("UPDATE hiba! Valószínűleg futtatni kell a TABLFIX "
                                             "programot!"));
        return false;
    }
    // The stored row is looked for at the end of the set. It has to be current before
    // holdNewArticle, which holds the row the data source stands on.
    set->moveLast();
    holdNewArticle();
    refreshArticleGrid();
    return true;
}

void CikkszamFormX::newArticleWhenEmpty() {
    if (!hasArticles())
        newArticle();
}

void CikkszamFormX::onActivate() {
    fillCustomerCombo();
    // fillCustomerCombo runs the exit command when the customer list cannot be read, so the window
    // may be gone by now.
    if (!isLoaded())
        return;
    if (!hasArticles()) {
        m_ui->AFAMod->setEnabled(false);
        newArticle();
    }
    // Checked again because newArticle can show notices, and the window may have been closed by
    // the time they return.
    if (!isLoaded())
        return;
    // Enter is to trigger OKE, not Command1, so the default mark is taken from one button before
    // the other gets it.
    m_ui->Command1->setDefault(false);
    m_ui->OKE->setDefault(true);
    m_ui->Text32->setFocus();
}

// Runs at each activation, so the list is emptied first and built anew. Without an open customer
// set the window closes its data controls and exits; with no customers the combo stays empty,
// without even the blank entry.
void CikkszamFormX::fillCustomerCombo() {
    m_ui->Combo1->clear();
    Recordset* customers = m_ui->VevoData->recordset();
    if (!customers || !customers->isOpen()) {
        seam().showNotice(QStringLiteral("Ebben a könyvtárban nincsenek adatbázisok!"),
                          ui::NoticeIcon::Critical, ui::NoticeButtons::Ok,
                          QStringLiteral("FIGYELEM! SÚLYOS HIBA!"));
        for (const char* name : {"Regisztrálás", "Cikkszam", "Vamtarifaszam", "VevoData"})
            if (ui::DataControl* control = dataControl(QString::fromUtf8(name)))
                control->closeRecordset();
        exitCommand();
        return;
    }
    const int count = customers->recordCount();
    if (count <= 0)
        return;
    customers->moveFirst();
    // Starts with one blank entry, which lets the user take the customer off an article:
    // customerChosen stores the id 0 for it.
    QStringList names{QString()};
    // Reads by row number from the first column. A row whose name cannot be read is left out, so a
    // position in the combo does not tell the row in the customer set; customerChosen searches by
    // name for that reason.
    for (int row = 0; row < count; ++row) {
        Value name;
        if (customers->fieldAt(row, 0, &name).ok())
            names << NullToText(name).toDisplayText();
    }
    // The combo keeps its list sorted, so the empty entry comes first.
    QCollator collator{QLocale(QLocale::Hungarian, QLocale::Hungary)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Sorted by Hungarian rules without regard to case, since plain code order would put accented
    // letters after "z". Names that compare equal keep the order of the customer set.
    std::stable_sort(names.begin(), names.end(), [&collator](const QString& a, const QString& b) {
        return collator.compare(a, b) < 0;
    });
    m_ui->Combo1->addItems(names);
    // Adding items to an empty combo selects the first one; -1 takes that selection away.
    m_ui->Combo1->setCurrentIndex(-1);
}

void CikkszamFormX::customerChosen() {
    Recordset* customers = m_ui->VevoData->recordset();
    if (customers && customers->isOpen() && customers->recordCount() > 0) {
        // The caption changes run inside changeForUser so that they count as the user's edit of
        // the current article, like typing in a box. A blank name gives the id 0; a name that is
        // found gives its recordID, with NullToZero turning a null into 0.
        const bool chosen = ui::changeForUser(m_ui->Cikkszam, [&] {
            const QString name = m_ui->Combo1->currentText();
            m_ui->Label21->setCaption(name);
            if (!name.isEmpty()) {
                ui::showHourglass();
                customers->moveFirst();
                const Status found =
                    customers->findFirst(equalsCriteria(QStringLiteral("CimNev"), name));
                if (!found || customers->noMatch()) {
                    ui::showArrow();
                    seam().showNotice(QStringLiteral(
                        "Nincs ilyen adat! Keressen újra, vagy válasszon a listából!"));
                    customers->moveFirst();
                } else {
                    Value key;
                    customers->field(QStringLiteral("recordID"), &key);
                    m_ui->Label22->setCaption(NullToZero(key).toDisplayText());
                }
            } else {
                m_ui->Label22->setCaption(QStringLiteral("0"));
            }
        });
        // When the change was not accepted, the combo is set back to the name in Label21, so that
        // it does not show a customer the article does not have.
        if (!chosen)
            ui::showStoredChoice(m_ui->Combo1, m_ui->Label21->caption());
    }
    ui::showArrow();
}

void CikkszamFormX::exitCommand() {
    clearExitOnClose();
    finishExit({"CikkIdeiglData", "Regisztrálás", "Cikkszam", "Vamtarifaszam", "VevoData"});
    ui::showArrow();
}

void CikkszamFormX::helpCommand() {
    programValues().HelpTopicForm = QStringLiteral("CikkszamFormX");
    openModal(QStringLiteral("HelpFormX"), ui::CallAttitude::Stay);
}

void CikkszamFormX::barcodeEntry() {
    m_ui->Text40->setFocus();
}

void CikkszamFormX::handOver() {
    Ui::CikkszamFormX& u = *m_ui;
    ProgramValues& values = programValues();
    // PickerSelected marks the other values as a valid pick. The boxes are read before
    // exitCommand, because the layout no longer exists once the window has closed.
    values.PickerSelected = 1;
    values.PickedArticleNumber = u.Text1->text();
    // The customer id comes from a caption; wholeNumber turns a text that is out of the 32-bit
    // range into 0, the same id that a blank customer has.
    values.HandedId = wholeNumber(u.Label22->caption());
    values.PickedArticleNetPrice = boxNumber(u.Text8->text());
    values.PickedArticleDriverPay = boxNumber(u.Text50->text());
    values.PickedArticleSpecialRun = u.Check5->isChecked() ? 1 : 0;
    values.PickedArticleName = u.Text2->text();
    values.PickedArticleUnit = u.Text3->text();
    values.PickedArticleCurrency = u.Text13->text();
    values.PickedArticleVatRate = boxNumber(u.Text9->text());
    values.PickedDistanceKm = boxNumber(u.Text57->text());
    exitCommand();
    // A window that stayed (its typing could not be stored) has handed nothing over.
    if (isLoaded())
        values.PickerSelected = 0;
}

bool CikkszamFormX::currentArticleGone() {
    Recordset* set = articleSet();
    // A missing current row means deletion only when the set stands neither before the first nor
    // after the last row; at either end there was no article to lose, so the answer is false.
    if (!set || set->hasCurrentRow() || set->eof() || set->bof())
        return false;
    // Another user deleted the article meanwhile: there is no row to store the typing in, and
    // it is dropped as the message says.
    articles().dropPendingEdit();
    ui::showArrow();
    showFailure(typingOfDeletedRowLost());
    return true;
}

// Called by newArticle, save and duplicateArticle before they go on. Each of them must stop on
// false: the user has already been told the reason, unless the layout was released.
bool CikkszamFormX::storeTyping() {
    if (!m_ui)
        return false;
    // The deleted-row case comes first because it drops the typing and has its own message;
    // storePendingEdit would otherwise be asked to write into a row that no longer exists.
    if (articles().hasPendingEdit() && currentArticleGone())
        return false;
    if (Status s = articles().storePendingEdit(); !s) {
        showFailure(s);
        return false;
    }
    return true;
}

void CikkszamFormX::holdNewArticle() {
    // The new row is its maker's until the typing is stored into it or it is left: nobody
    // else can delete it or type into it meanwhile.
    (void)articles().holdNewRow();
}

// Works in a fixed order: store the old typing, add the row, set its defaults, store it, move to
// it, hold it, and only then move the focus. Each failure before the row is stored returns false
// without a new article.
bool CikkszamFormX::newArticle() {
    ui::showArrow();
    // What the user typed into the article being left is stored first; when it cannot be,
    // the layer's message says why and no new row is made.
    if (!storeTyping())
        return false;
    Recordset* set = articleSet();
    if (!set || !set->addNew()) {
        seam().showNotice(
            QStringLiteral("A tábla jelenleg zárolt! Lépjen vissza és próbálja újra!"),
            ui::NoticeIcon::Critical, ui::NoticeButtons::Ok,
            QStringLiteral("Az ADDNEW hibáról kérem értesítse a fejlesztőket!") + supportSuffix());
        return false;
    }
    // The new article's starting values are stored with it: they are not the user's typing,
    // which a later store would take them for.
    Ui::CikkszamFormX& u = *m_ui;
    // One date for both pickers, taken once, so that they cannot differ when midnight passes
    // between them.
    const Value today = Value::date(todaySerial());
    std::vector<std::pair<QWidget*, Value>> defaults = {
        {u.DTPicker1, today}, {u.DTPicker2, today}, {u.Text16, Value::text(QStringLiteral("-"))}};
    // These eleven boxes start at 0, so a fresh article has numbers and not nulls in their fields.
    for (QWidget* box : {u.Text4, u.Text8, u.Text9, u.Text11, u.Text12, u.Text14, u.Text15,
                         u.Text19, u.Text20, u.Text21, u.Text37})
        defaults.emplace_back(box, Value::int32(0));
    Status status;
    // The field names come from the dataField property of the widgets, so the defaults follow the
    // layout's bindings. After the first failure the remaining fields are skipped, and the status
    // makes the test below cancel the row.
    for (const auto& [box, value] : defaults)
        if (status)
            status = set->setField(box->property("dataField").toString(), value);
    if (!status || !set->update()) {
        set->cancelUpdate();
        ui::showArrow();
        seam().showNotice(QStringLiteral("A rekord még nem menthető! Próbálja újra!"),
                          ui::NoticeIcon::Critical, ui::NoticeButtons::Ok,
                          QStringLiteral("UPDATE hiba! Valószínűleg futtatni kell a TABLFIX "
                                         "programot!"));
        return false;
    }
    set->moveLast();
    holdNewArticle();
    refreshArticleGrid();
    // The focus may move only after the row is stored: entering Text1 runs firstRowRule, which
    // would add a row of its own if the list were still empty.
    u.Text1->setFocus();
    u.AFAMod->setEnabled(true);
    return true;
}

void CikkszamFormX::saveArticle() {
    save(false);
}

// Checks, stores the typing, derives prices on copies, writes the changed ones back and commits.
// Nothing derived reaches a box before all the checks have passed. With no article, or past the
// end of the list, it makes a new article instead of saving.
void CikkszamFormX::save(bool keepNet) {
    Ui::CikkszamFormX& u = *m_ui;
    Recordset* set = articleSet();
    if (!set || set->recordCount() < 1 || set->eof()) {
        newArticle();
        refreshArticleGrid();
        ui::showArrow();
        return;
    }
    if (currentArticleGone())
        return;
    ui::showHourglass();
    // Besides the three boxes, a "-" in Label6 also counts as incomplete. If that is the only gap,
    // the notice appears but the focus is not moved.
    if (u.Text1->text().isEmpty() || u.Text2->text().isEmpty() || u.Text3->text().isEmpty() ||
        u.Label6->text() == QLatin1String("-")) {
        ui::showArrow();
        seam().showNotice(QStringLiteral("Hiányos adat kitöltés!"), ui::NoticeIcon::Exclamation,
                          ui::NoticeButtons::Ok, QStringLiteral("FIGYELEM! HIBA!"));
        // The last empty one of the three keeps the focus.
        QLineEdit* const required[] = {u.Text1, u.Text2, u.Text3};
        // There is no break: with Text1 and Text3 both empty the focus goes to Text1 first and
        // ends in Text3.
        for (QLineEdit* box : required)
            if (box->text().isEmpty())
                box->setFocus();
        return;
    }
    // Typing the article cannot take is refused before any price question is asked.
    if (!storeTyping()) {
        ui::showArrow();
        return;
    }

    // The derivation works on these copies of the texts. A refusal further down can therefore
    // simply return, with the boxes still as the user left them.
    PriceBoxes boxes{u.Text8->text(),  u.Text9->text(),  u.Text11->text(),
                     u.Text12->text(), u.Text15->text(), u.Text43->text(),
                     u.Text47->text(), u.Text48->text(), u.Text49->text()};
    // The callback is asked before a markup or a multiplier changes the unit price; any answer but
    // Yes counts as no.
    const PriceDerivation derived = derivePricesOnSave(boxes, [](PriceQuestion question) {
        ui::showArrow();
        const QString text =
            question == PriceQuestion::Markup
                ? QStringLiteral("Módosítható az egységár az árréssel (százalékos felárral)?")
                : QStringLiteral("Módosítható az egységár az árrés szorzóval? (beszerzési ár x "
                                 "szorzó)?");
        return seam().showNotice(text, ui::NoticeIcon::Question, ui::NoticeButtons::YesNo,
                                 QStringLiteral("FIGYELEM! Ármódosítás!")) == ui::NoticeAnswer::Yes;
    }, keepNet);
    // The questions are message boxes, during which the window can be closed; u would then refer
    // to a released layout.
    if (!isLoaded())
        return;
    // A price worked out that its box could not show again stops the save before any box
    // changes.
    const std::tuple<const char*, const char*, std::optional<double>> worked[] = {
        {"NETTO", "a nettó egységár", derived.net},
        {"BRUTTO", "a bruttó egységár", derived.gross},
        {"BruttóSzervezésiDíj", "a bruttó szervezési díj", derived.organisingGross}};
    // A price that was not derived is an empty optional and is passed over. The first one that
    // does not fit its box ends the save with a notice naming that price.
    for (const auto& [field, name, value] : worked)
        if (value && !articleBoxShows(QString::fromUtf8(field), *value)) {
            ui::showArrow();
            seam().showNotice(priceBoxRefusal(QString::fromUtf8(name), *value),
                              ui::NoticeIcon::Exclamation, ui::NoticeButtons::Ok,
                              QStringLiteral("FIGYELEM! HIBA!"));
            return;
        }
    // The five boxes the derivation may have changed, each with its new text. The other four texts
    // in PriceBoxes, from Text9, Text12, Text47 and Text48, are not written back.
    const std::pair<QLineEdit*, QString> written[] = {{u.Text8, boxes.net},
                                                      {u.Text11, boxes.gross},
                                                      {u.Text15, boxes.markup},
                                                      {u.Text43, boxes.multiplier},
                                                      {u.Text49, boxes.organisingGross}};
    // The prices worked out go into the article under its lock, as the user's edits.
    const bool derivedChange =
        std::any_of(std::begin(written), std::end(written),
                    [](const auto& entry) { return entry.first->text() != entry.second; });
    // Taken before the derived prices are written, so that takeBackSince has the state without
    // them to return to if the commit fails.
    const PendingEdit shown = articles().pendingEdit();
    // Only texts that differ are set, and when none differs the step is skipped, so a save without
    // price changes starts no edit here. When changeForUser refuses, the save ends before the
    // commit.
    if (derivedChange && !ui::changeForUser(u.Cikkszam, [&] {
            for (const auto& [box, text] : written)
                if (box->text() != text)
                    box->setText(text);
        })) {
        ui::showArrow();
        return;
    }
    if (derived.netFocus)
        u.Text8->setFocus();

    CommitBoundEditOptions options;
    options.firstThenLast = true;
    options.afterMoves = [this] { refreshArticleGrid(); };
    // Nothing was stored: the boxes show again what they showed before the save.
    if (CommitBoundEdit(articles(), m_remembered, options) == CommitResult::StoreFailed)
        ui::takeBackSince(articles(), shown);
    // Refreshed after success and failure alike, so the grid row agrees with the boxes either way.
    refreshArticleGrid();
    ui::showArrow();
}

void CikkszamFormX::netFromGross() {
    // Starts from the present net text. When netFromGrossBox returns false the box is not written,
    // so leaving Text11 without a usable result keeps the net price.
    QString net = m_ui->Text8->text();
    if (netFromGrossBox(m_ui->Text11->text(), m_ui->Text9->text(), net))
        m_ui->Text8->setText(net);
}

void CikkszamFormX::organisingNetFromGross() {
    // The same step for the organising fee: Text49 is the gross, Text48 the rate and Text47 the
    // net that is replaced.
    QString net = m_ui->Text47->text();
    if (netFromGrossBox(m_ui->Text49->text(), m_ui->Text48->text(), net))
        m_ui->Text47->setText(net);
}

void CikkszamFormX::nameFromNumber() {
    Recordset* set = articleSet();
    if (!set || set->recordCount() == 0 || set->eof())
        return;
    // Set through changeForUser so that the copied text counts as the user's edit and waits to be
    // stored like typing. A name already in the box is overwritten without a question.
    ui::changeForUser(m_ui->Cikkszam, [this] { m_ui->Text2->setText(m_ui->Text1->text()); });
    m_ui->Text2->setFocus();
}

// Copies in two stages, article to scratch row and scratch row to new article. The scratch row is
// stored before the article list is touched, so a failure in the first stage leaves the list
// without a half-made copy.
void CikkszamFormX::duplicateArticle() {
    Recordset* set = articleSet();
    Recordset* scratch = m_ui->CikkIdeiglData->recordset();
    if (!set || !set->hasCurrentRow() || !scratch || !scratch->isOpen()) {
        seam().beep();
        return;
    }
    // The copy is made of the article as the user sees it: the typing is stored first, and
    // when it cannot be, the layer's message names the field and nothing is written.
    if (!storeTyping())
        return;
    // Old scratch rows are removed first. Each is taken for editing before its deletion, and the
    // loop also ends when moveNext fails, so it cannot stay on one row for ever.
    if (scratch->recordCount() > 0) {
        scratch->moveFirst();
        while (!scratch->eof()) {
            // A row that another program keeps locked stays.
            if (scratch->edit())
                scratch->deleteRow();
            if (!scratch->moveNext())
                break;
        }
    }

    // Fields are matched by position, not by name, so both tables must have the same fields in the
    // same order from 0 to 42. A field that cannot be read or written beeps and is skipped; the
    // copying goes on without it.
    auto copy = [](const Recordset& from, Recordset& to) {
        for (int position = 0; position < kScratchFields; ++position) {
            Value value;
            if (!from.field(position, &value) || !to.setField(position, value))
                seam().beep();
        }
    };
    auto storeFailed = [](Recordset& target, const QString& title) {
        // The helper also serves a failed addNew, where no row was begun; only a set that is still
        // adding has something to cancel.
        if (target.editMode() == Recordset::EditMode::Adding)
            target.cancelUpdate();
        ui::showArrow();
        seam().showNotice(QStringLiteral("A rekord még nem menthető! Próbálja újra!"),
                          ui::NoticeIcon::Critical, ui::NoticeButtons::Ok, title);
    };

    if (!scratch->addNew()) {
        storeFailed(*scratch,
                    QStringLiteral("CikkIdeiglData UPDATE hiba! Futtassa a TABLFIX programot!"));
        return;
    }
    copy(*set, *scratch);
    if (!scratch->update()) {
        storeFailed(*scratch,
                    QStringLiteral("CikkIdeiglData UPDATE hiba! Futtassa a TABLFIX programot!"));
        return;
    }
    // Locked rows may have survived the clearing, so the scratch table can hold more than one row;
    // the copy must be read from the one just added, which is expected last.
    scratch->moveLast();

    if (!set->addNew()) {
        storeFailed(*set, QStringLiteral("Cikkszam UPDATE hiba! Futtassa a TABLFIX programot!"));
        return;
    }
    copy(*scratch, *set);
    if (!set->update()) {
        storeFailed(*set, QStringLiteral("Cikkszam UPDATE hiba! Futtassa a TABLFIX programot!"));
        return;
    }
    // Makes the copy the current article, so the boxes show it and further typing goes into the
    // duplicate and not into its source.
    set->moveLast();
    refreshArticleGrid();
}

} // namespace vantor::articles
