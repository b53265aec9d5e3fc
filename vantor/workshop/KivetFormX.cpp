/*
 * Runs the window in which withdrawals from stock are entered, searched and deleted, exchanging
 * values with the rest of the program through programValues(). Activation reads the withdrawals
 * and, if the user agrees, stores an empty row at once and fills its boxes from those shared
 * values. The bookmark of that row is kept in m_created, and the OK command writes price, unit and
 * shelf only while the window stands on it. Leaving stores the typing first, then hands quantity,
 * item name and article number back.
 */
#include "KivetFormX.h"

#include "ui_KivetFormX.h"

#include "WarehouseFiles.h"
#include "WorkshopSupport.h"

#include "core/Funcs.h"
#include "core/HungarianFormat.h"
#include "core/ProgramValues.h"
#include "recordset/DataSource.h"
#include "recordset/Recordset.h"
#include "routines/DeleteCurrentRow.h"
#include "routines/Failure.h"
#include "routines/RecordSearch.h"
#include "ui/BoundControls.h"
#include "ui/DataControl.h"
#include "ui/DataGrid.h"
#include "ui/Seam.h"

#include <QKeyEvent>
#include <QSignalBlocker>

namespace vantor::workshop {

namespace {

// Text that yields no number counts as 0, so the sums below need no check of their own.
double boxNumber(const QString& text) {
    return NullToZero(Value::text(text)).toNumber().value_or(0.0);
}

QString shown(const Value& value) {
    return NullToText(value).toDisplayText();
}

} // namespace

KivetFormX::KivetFormX() = default;
KivetFormX::~KivetFormX() = default;

void KivetFormX::setupForm(QMainWindow* form) {
    m_ui = std::make_unique<Ui::KivetFormX>();
    m_ui->setupUi(form);
    // A fixed frame that cannot be resized.
    form->setFixedSize(form->size());
}

void KivetFormX::releaseForm() {
    m_ui.reset();
}

void KivetFormX::onLoad() {
    // A bookmark left from an earlier opening would let okCommand() overwrite the fields of a row
    // that this opening did not create.
    m_created.clear();
    Ui::KivetFormX& u = ui();
    connect(u.Command1, &QPushButton::clicked, this, &KivetFormX::okCommand);
    connect(u.KivetTorol, &QPushButton::clicked, this, &KivetFormX::deleteCommand);
    connect(u.Kilepes, &QPushButton::clicked, this, &KivetFormX::exitCommand);
    connect(u.DBGrid2, &QAbstractItemView::doubleClicked, this, &KivetFormX::pickCustomer);
    // An emptied box starts no search, so clearing it leaves the customer list on its present row.
    connect(u.Text12, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text.isEmpty())
            return;
        ui::Seam::current().setBusyPointer(true);
        IncrementalSearchOptions options;
        options.field = QStringLiteral("CimNev");
        IncrementalSearch(ui().VevoData->dataSource(), text, nullptr, options);
        ui::Seam::current().setBusyPointer(false);
    });
    // Typing into one withdrawal search box empties the other without searching there.
    connect(u.Text18, &QLineEdit::textChanged, this, [this](const QString& text) {
        // Unblocked, clearing a filled Text19 would run its own handler, which clears Text18 and
        // so wipes the letter just typed here.
        const QSignalBlocker blocker(ui().Text19);
        ui().Text19->clear();
        searchWithdrawals(QStringLiteral("MEGNEVEZES"), text);
    });
    // The mirror of the handler above: the blocker on Text18 keeps its handler from emptying this
    // box in turn.
    connect(u.Text19, &QLineEdit::textChanged, this, [this](const QString& text) {
        const QSignalBlocker blocker(ui().Text18);
        ui().Text18->clear();
        searchWithdrawals(QStringLiteral("ARUKOD"), text);
    });
    u.Text21->installEventFilter(this);
}

bool KivetFormX::eventFilter(QObject* watched, QEvent* event) {
    // The invoiced box takes every key but the digits.
    if (m_ui && watched == ui().Text21 && event->type() == QEvent::KeyPress) {
        // Only a key whose text is a single digit is swallowed, with a beep; arrows and other keys
        // without text go on to the base class.
        const QString text = static_cast<QKeyEvent*>(event)->text();
        if (text.size() == 1 && text[0] >= QLatin1Char('0') && text[0] <= QLatin1Char('9')) {
            ui::Seam::current().beep();
            return true;
        }
    }
    return ui::Window::eventFilter(watched, event);
}

// Nothing is logged or asked until the withdrawals have been read: a missing folder ends the
// activation with the window still open, an empty result leaves through exitCommand().
void KivetFormX::onActivate() {
    ui::Seam& seam = ui::Seam::current();
    ProgramValues& values = programValues();
    const WarehouseRead read = readWarehouseWithdrawals(ui().KivetData, [this] {
        ui().DBGrid1->refresh();
        programValues().PickerSelected = 0;
    });
    if (read == WarehouseRead::NoFolder)
        return;
    if (read == WarehouseRead::Empty) {
        exitCommand();
        return;
    }
    logAction(ui().RegisztData, QStringLiteral("RaktarKivetFormX"),
              QStringLiteral("Kiadásba belépés"), Value(), false);
    ui().Label2->setText(QStringLiteral("Készlet: ") + formatNumber(values.WithdrawalStock));
    if (seam.showNotice(QStringLiteral("Vesz fel új kivét adatot most?"), ui::NoticeIcon::Question,
                        ui::NoticeButtons::YesNo,
                        QStringLiteral("FIGYELEM! ÚJ KIVÉT!")) == ui::NoticeAnswer::Yes) {
        newWithdrawal();
        return;
    }
    // When no new withdrawal is wanted, the last one is shown with its quantity box locked;
    // newWithdrawal() unlocks it again.
    if (Recordset* set = openSet(ui().KivetData); set && set->recordCount() > 0) {
        ui().Text2->setEnabled(false);
        (void)set->moveLast();
    }
}

// Works in three steps: store an empty row and stand on it, fill its boxes from the shared values,
// then look up the customer remembered by pickCustomer().
void KivetFormX::newWithdrawal() {
    ui::Seam& seam = ui::Seam::current();
    ProgramValues& values = programValues();
    Ui::KivetFormX& u = ui();
    u.Text2->setEnabled(true);
    // The empty row is stored at once; without a readable file there is none to fill. The
    // fill below holds it for its maker (its row lock) until the maker moves off it, stores it
    // or closes the window.
    if (Recordset* set = openSet(u.KivetData)) {
        // Each step runs only if the one before it succeeded, so the bookmark below is taken only
        // once the new row is stored and the set has moved to the last row.
        Status status = set->addNew();
        if (status)
            status = set->update();
        if (status)
            status = set->moveLast();
        if (!status) {
            // Only a row still being added can be cancelled; if the update went through and just
            // the move failed, the row is already stored.
            if (set->editMode() == Recordset::EditMode::Adding)
                (void)set->cancelUpdate();
            u.DBGrid1->refresh();
            showFailure(status);
            return;
        }
        (void)set->bookmark(&m_created);
        u.DBGrid1->refresh();
    }
    ui::changeForUser(u.KivetData, [&] {
        u.Text2->setText(QStringLiteral("0"));
        u.DTPicker1->setValue(Value::date(todaySerial()));
        u.Text1->setText(values.WithdrawalItemName);
        u.Text22->setText(values.PickedArticleNumber);
        u.Text23->setText(formatNumber(values.WithdrawalExchangeRate));
        u.Text24->setText(values.WithdrawalCurrency);
        u.Text25->setText(formatNumber(values.WithdrawalNetForeignPrice));
        u.Label22->setCaption(formatNumber(values.WithdrawalGrossForeignPrice));
    });
    // With no customer remembered there is nothing to look for, and the list stays where it is.
    if (values.WithdrawalCustomerName.isEmpty())
        return;
    // A successful findFirst() does not yet mean a hit, so noMatch() is asked too. On a hit the
    // list stays on that customer; otherwise the user is told to choose and the list goes to its
    // first row.
    Recordset* customers = openSet(u.VevoData);
    if (customers && customers->recordCount() > 0 &&
        customers->findFirst(
            equalsCriteria(QStringLiteral("CimNev"), values.WithdrawalCustomerName)) &&
        !customers->noMatch())
        return;
    seam.showNotice(QStringLiteral("Nincs ilyen vevő! Válasszon a listából!"));
    if (customers && customers->recordCount() > 0)
        (void)customers->moveFirst();
}

// An empty m_created matches no row, so before a withdrawal is created, or when its bookmark could
// not be read, the answer is false.
bool KivetFormX::onCreatedWithdrawal() const {
    Recordset* set = openSet(ui().KivetData);
    QByteArray current;
    return !m_created.isEmpty() && set && set->hasCurrentRow() && set->bookmark(&current) &&
           current == m_created;
}

void KivetFormX::okCommand() {
    ProgramValues& values = programValues();
    Ui::KivetFormX& u = ui();
    // The typing is stored before anything is computed into the boxes: a refused store leaves
    // every box as it was.
    if (Status s = storeTypingOfRow(u.KivetData->dataSource()); !s) {
        showFailure(s);
        return;
    }
    u.Frame1->setVisible(true);
    // A withdrawal this opening did not create keeps every field: only its gross price shows.
    if (onCreatedWithdrawal()) {
        ui::changeForUser(u.KivetData, [&] {
            u.Text5->setText(formatNumber(
                NullToZero(Value::real(values.WithdrawalVatRate)).toNumber().value_or(0)));
            u.Text3->setText(shown(Value::text(values.DefaultUnit)));
            u.Text4->setText(formatNumber(
                NullToZero(Value::real(values.PickedArticleNetPrice)).toNumber().value_or(0)));
            u.Text7->setText(shown(Value::text(values.WithdrawalArticleCode)));
            u.Text8->setText(shown(Value::text(values.WithdrawalShelf)));
            if (u.Text21->text().isEmpty())
                u.Text21->setText(QStringLiteral("N"));
            u.Text21->setText(u.Text21->text().toUpper());
        });
    }
    // Read back from the boxes after the fill above, so a new withdrawal uses the values just
    // written and an older one its own.
    const double vat = boxNumber(u.Text5->text());
    const double net = boxNumber(u.Text4->text());
    // The VAT rate is a percentage on top of the net price: rate 20 and net 500 give 120 / 100 *
    // 500 = 600.
    u.Label15->setText(QStringLiteral("Bruttó eladási ár: ") +
                       formatNumber((vat + 100) / 100 * net));
    values.WithdrawalQuantity = boxNumber(u.Text2->text());
}

// Copies the customer's name and address into the withdrawal as text and resets Text21 to "N". If
// the change is refused, the remembered customer name stays as it was.
void KivetFormX::pickCustomer() {
    if (!hasCurrentRow(ui().VevoData))
        return;
    Ui::KivetFormX& u = ui();
    const auto field = [this](const char* name) {
        return shown(currentField(ui().VevoData, QString::fromUtf8(name)));
    };
    if (!ui::changeForUser(u.KivetData, [&] {
            u.Text13->setText(field("CimNev"));
            u.Text14->setText(field("CimIrszam"));
            u.Text15->setText(field("CimSzekhely"));
            u.Text16->setText(field("CimCim"));
            u.Text17->setText(field("CimAdoszam"));
            u.Text21->setText(QStringLiteral("N"));
        }))
        return;
    programValues().WithdrawalCustomerName = shown(Value::text(u.Text13->text()));
}

// The deletion can itself close the window through the exitCommand callback, so the grid is
// refreshed only if the form is still loaded; after releaseForm() ui() has nothing to return.
void KivetFormX::deleteCommand() {
    QPushButton* button = ui().KivetTorol;
    DeleteCurrentRowOptions options;
    options.question = QStringLiteral("Biztosan véglegesen törli az adatsort (Delete)?");
    options.title = QStringLiteral("FIGYELEM! TÖRLÉS!");
    options.icon = ui::NoticeIcon::Question;
    options.emptiedQuestion = QStringLiteral("Minden adat törölve (Deleted All)!");
    options.emptiedAsMessage = true;
    options.emptiedIcon = ui::NoticeIcon::Exclamation;
    options.exitCommand = [this] { exitCommand(); };
    options.disableControl = [button] { button->setEnabled(false); };
    DeleteCurrentRow(ui().KivetData->dataSource(), options);
    if (isLoaded())
        ui().DBGrid1->refresh();
}

// Serves both withdrawal search boxes, which differ only in the field searched.
void KivetFormX::searchWithdrawals(const QString& field, const QString& text) {
    if (text.isEmpty())
        return;
    ui::Seam::current().setBusyPointer(true);
    IncrementalSearchOptions options;
    options.field = field;
    IncrementalSearch(ui().KivetData->dataSource(), text, nullptr, options);
    ui::Seam::current().setBusyPointer(false);
}

// A failed store is shown, and the window stays open only if an edit is still pending and the user
// does not drop it. Otherwise leaving goes on with what the boxes hold.
void KivetFormX::exitCommand() {
    if (isLoaded()) {
        // The values of the boxes reach the withdrawal before its set closes.
        if (Status s = storeTypingOfRow(ui().KivetData->dataSource()); !s) {
            showFailure(s);
            if (ui().KivetData->dataSource().hasPendingEdit() &&
                !dropTypingOrStay(ui().KivetData->dataSource()))
                return;
        }
        // The boxes are read before finishExit() closes the window.
        ProgramValues& values = programValues();
        const double quantity = boxNumber(ui().Text2->text());
        // A negative quantity is handed back as 0: -3 becomes 0, while 4 stays 4.
        values.WithdrawalQuantity = quantity > 0 ? quantity : 0;
        values.WithdrawalItemName = shown(Value::text(ui().Text1->text()));
        values.PickedArticleNumber = shown(Value::text(ui().Text22->text()));
    }
    clearExitOnClose();
    finishExit({"KivetData", "VevoData"});
}

} // namespace vantor::workshop
