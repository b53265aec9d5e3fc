/*
 * Runs the window that enters one new customs tariff number and stores it as a row of the table.
 * onActivate takes over a row that is already being edited, or newCommand adds one and holds it;
 * okCommand checks the boxes and passes the values to store, which fills the held row or adds
 * another. okCommand and exitCommand report the outcome through programValues().NewTariffNumber,
 * with m_stored telling the two endings apart. m_heldRowId ties the window to its own row and goes
 * back to -1 once that row is filled or given up. Writes to the table run inside a
 * WriteTransaction.
 */
#include "NewTariffNumberForm.h"

#include "ui_NewTariffNumberForm.h"

#include "OutsideWindowSupport.h"

#include "core/Funcs.h"
#include "core/HungarianFormat.h"
#include "core/ProgramValues.h"
#include "recordset/DataSource.h"
#include "recordset/Database.h"
#include "recordset/Recordset.h"
#include "routines/Failure.h"
#include "routines/PurgeEmptyRows.h"
#include "ui/DataControl.h"

namespace vantor::articles {

namespace {

// Names both the table and its key column, so it serves as the table argument and the field name
// alike.
const QString kNumber = QStringLiteral("Vámtarifaszám");
// The store's refusal of a number the table holds, told as a refusal rather than a failure.
constexpr int kNumberTaken = -1;

// Limits only what is typed; whether the finished text is a date is decided by parseDate in
// okCommand.
bool isDateCharacter(QChar c) {
    return c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char('-') || c == QLatin1Char(' ');
}

// Accepts 0 to 9 only, whereas QChar::isDigit would also accept digits of other scripts. Empty
// text is refused, because std::all_of alone would return true for it.
bool allDigits(const QString& text) {
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    });
}

// Whether the table holds the number already.
bool numberTaken(Database& database, const QString& number, Status* status) {
    // A false result means either "not found" or "the query failed", so the caller must look at
    // *status before relying on it. *status is written only on failure and has to come in as a
    // success.
    db::DbError error;
    db::Statement find = database.connection().prepare(
        QStringLiteral("SELECT 1 FROM \"Vámtarifaszám\" WHERE \"Vámtarifaszám\" = ? LIMIT 1"),
        &error);
    if (!find.valid()) {
        *status = Status(ErrEngine, error.message);
        return false;
    }
    // Bound as text, so leading zeros take part in the comparison: 0101 and 101 are different
    // numbers.
    find.bind(1, Value::text(number));
    const db::Statement::Step step = find.step();
    if (step == db::Statement::Step::Error)
        *status = Status(ErrEngine, find.error().message);
    return step == db::Statement::Step::Row;
}

// A row without a number that another user holds (filling it in) stays.
Status deleteRowsWithoutNumber(Database& database) {
    // Opens no transaction of its own; both callers run it inside theirs and commit afterwards. A
    // null number and an empty one both count as missing.
    PurgeEmptyRowsOptions options;
    options.nameFields = {kNumber};
    options.missing = MissingName::NullOrEmptyText;
    int deleted = 0;
    return deleteNamelessRows(database, kNumber, options, &deleted);
}

} // namespace

// Constructor and destructor are defined here because the header only forward-declares the Ui
// class, and std::unique_ptr needs the complete type to destroy it.
NewTariffNumberForm::NewTariffNumberForm() = default;
NewTariffNumberForm::~NewTariffNumberForm() = default;

void NewTariffNumberForm::setupForm(QMainWindow* form) {
    m_ui = std::make_unique<Ui::NewTariffNumberForm>();
    m_ui->setupUi(form);
}

void NewTariffNumberForm::releaseForm() {
    m_ui.reset();
}

// Resets the state of an earlier opening before the buttons are connected, so neither a stored
// flag nor a held row id carries over.
void NewTariffNumberForm::onLoad() {
    form()->setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    m_positioned = false;
    m_stored = false;
    m_heldRowId = -1;
    for (QLineEdit* box : {m_ui->Text3, m_ui->Text4})
        filterTypedCharacters(box, isDateCharacter);
    connect(m_ui->Command1, &QPushButton::clicked, this, &NewTariffNumberForm::newCommand);
    connect(m_ui->Command2, &QPushButton::clicked, this, &NewTariffNumberForm::okCommand);
    connect(m_ui->Command3, &QPushButton::clicked, this, &NewTariffNumberForm::exitCommand);
    onEscape(form(), [this] { exitCommand(); });
}

void NewTariffNumberForm::onActivate() {
    // Activation happens again each time the user comes back to the window. Only the first one may
    // position the set; a later one would move away from the row that newCommand made current.
    if (m_positioned || !m_ui)
        return;
    m_positioned = true;
    Recordset* set = m_ui->Vamtarifaszam->recordset();
    const QByteArray& bookmark = programValues().TariffBookmark;
    if (set && set->editMode() == Recordset::EditMode::Editing) {
        // The caller made the row this window opens on and holds it: the row is this window's.
        m_heldRowId = set->rowId();
    } else if (set && set->recordCount() > 0 && !bookmark.isEmpty()) {
        // A bookmark of another opening's set is refused by the set; the first row stays
        // current.
        (void)set->setBookmark(bookmark);
    }
    m_ui->Text1->setFocus();
}

// Null and empty text count alike, since NullToText is applied first. Without a current row, or
// when the field cannot be read, the answer is false, so callers then treat the row as not
// reusable.
bool NewTariffNumberForm::currentRowHasNoNumber() const {
    Recordset* set = m_ui->Vamtarifaszam->recordset();
    if (!set || !set->hasCurrentRow() || set->eof() || set->bof())
        return false;
    Value number;
    return set->field(kNumber, &number) && NullToText(number).toDisplayText().isEmpty();
}

// All three conditions are needed: a remembered row, an edit still open, and the set still
// standing on that same row. If the set has moved or the edit has ended, store and newCommand fall
// back to a fresh row.
bool NewTariffNumberForm::holdsCurrentRow() const {
    Recordset* set = m_ui->Vamtarifaszam->recordset();
    return set && m_heldRowId >= 0 && set->editMode() == Recordset::EditMode::Editing &&
           set->rowId() == m_heldRowId;
}

void NewTariffNumberForm::newCommand() {
    Recordset* set = m_ui->Vamtarifaszam->recordset();
    if (!set) {
        showFailure(m_ui->Vamtarifaszam->dataSource().lastError());
        return;
    }
    // A row of its own for every new number: the row this window made and still holds is used
    // again while it has no number; a row without a number that nobody holds is never joined.
    if (!holdsCurrentRow() || !currentRowHasNoNumber()) {
        m_heldRowId = -1;
        // Adding, moving to the row, holding it and committing form one chain: each step runs only
        // if the previous ones succeeded, so status keeps the first failure.
        WriteTransaction transaction(set->database());
        Status status = transaction.status();
        if (status)
            status = set->addNew();
        if (status)
            status = set->update();
        if (status)
            status = set->moveLast();
        // Held before the row is there for anybody else to see.
        if (status)
            status = m_ui->Vamtarifaszam->dataSource().holdNewRow();
        if (status)
            status = transaction.commit();
        if (!status) {
            // A failure between addNew and update leaves the set in Adding mode, which has to be
            // ended before the set can be used again. The result is dropped so that the original
            // failure is the one shown.
            if (set->editMode() == Recordset::EditMode::Adding)
                (void)set->cancelUpdate();
            set->cancelEdit();
            showFailure(status);
            m_ui->Vamtarifaszam->refresh();
            m_ui->DBGrid1->refresh();
            return;
        }
        // Remembered only after the commit succeeded; on the failure path the id stays -1 and the
        // window claims no row.
        m_heldRowId = set->rowId();
    }
    // The boxes are emptied for a reused row as well, so pressing the button twice gives blank
    // boxes without adding a second row.
    for (QLineEdit* box :
         {m_ui->Text1, m_ui->Text2, m_ui->Text3, m_ui->Text4, m_ui->Text5, m_ui->Text6})
        box->clear();
    m_ui->DBGrid1->refresh();
    m_ui->Text1->setFocus();
}

// Checks for a duplicate, writes the row and removes numberless rows in one transaction. A
// duplicate comes back as kNumberTaken, which okCommand shows as a refusal; other errors are shown
// as failures.
Status NewTariffNumberForm::store(const QString& number,
                                  const std::vector<std::pair<QString, Value>>& values) {
    Recordset* set = m_ui->Vamtarifaszam->recordset();
    if (!set)
        return m_ui->Vamtarifaszam->dataSource().lastError();
    DataSource& source = m_ui->Vamtarifaszam->dataSource();
    std::shared_ptr<Database> database = set->database();
    WriteTransaction transaction(database);
    if (!transaction.status())
        return transaction.status();
    // Judged inside the write: another user storing the same number meanwhile is seen.
    Status status;
    if (numberTaken(*database, number, &status))
        return Status(kNumberTaken,
                      QStringLiteral("A(z) %1 vámtarifaszám már szerepel a törzsben!").arg(number));
    // numberTaken also returns false when its query failed, so without this check an unreadable
    // table would pass for one that lacks the number.
    if (!status)
        return status;
    std::vector<std::pair<QString, Value>> fields = values;
    fields.emplace(fields.begin(), kNumber, Value::text(number));
    // Holding the row is not enough: it must also still lack a number, otherwise this store would
    // overwrite a number already saved in it.
    const bool held = holdsCurrentRow() && currentRowHasNoNumber();
    if (held) {
        // Through the row's edit: each field is written only where it still holds what this
        // copy read (the row is this window's own since it made it).
        for (const auto& [field, value] : fields)
            source.setPendingValue(field, value);
        status = set->update();
        if (!status) {
            // Takes the pending values back after a failed update, so that another attempt starts
            // from what the user enters then.
            for (const auto& [field, value] : fields)
                source.erasePendingValue(field);
            return status;
        }
    } else {
        // Used when no empty row of the window's own is current. The loop stops setting fields
        // after the first error, and update is skipped then too.
        status = set->addNew();
        for (const auto& [field, value] : fields)
            if (status)
                status = set->setField(field, value);
        if (status)
            status = set->update();
        if (!status) {
            if (set->editMode() == Recordset::EditMode::Adding)
                (void)set->cancelUpdate();
            return status;
        }
    }
    m_heldRowId = -1;
    // Must come after the number is written: until then the row being filled would itself count as
    // one without a number.
    if (Status s = deleteRowsWithoutNumber(*database); !s)
        return s;
    return transaction.commit();
}

void NewTariffNumberForm::okCommand() {
    const QString number = m_ui->Text1->text().trimmed();
    // The number stays text throughout, so 0101210000 passes with its ten digits and keeps its
    // leading zero, while eleven digits or an inner space are refused.
    if (!allDigits(number) || number.size() > 10) {
        refuse(QStringLiteral("Adja meg az új vámtarifaszámot (legfeljebb 10 számjegy)!"));
        m_ui->Text1->setFocus();
        return;
    }
    // An empty date box leaves its entry without a value, which dateOrNull later turns into a null
    // field. Only text that parseDate cannot read stops the command.
    std::optional<double> dates[2];
    QLineEdit* dateBoxes[2] = {m_ui->Text3, m_ui->Text4};
    for (int i = 0; i < 2; ++i) {
        const QString text = dateBoxes[i]->text().trimmed();
        if (text.isEmpty())
            continue;
        dates[i] = parseDate(text);
        if (!dates[i]) {
            refuse(QStringLiteral("Hibás dátum: %1 (helyesen pl. 2024.03.05.)").arg(text));
            dateBoxes[i]->setFocus();
            return;
        }
    }
    // Compared only when both dates are given. Equal dates pass, giving a validity of a single
    // day; 2024.03.06 to 2024.03.05 is refused.
    if (dates[0] && dates[1] && *dates[0] > *dates[1]) {
        refuse(QStringLiteral("Az érvényesség kezdete későbbi, mint a vége!"));
        m_ui->Text4->setFocus();
        return;
    }
    const auto textOrNull = [](QLineEdit* box) {
        const QString text = box->text().trimmed();
        return text.isEmpty() ? Value::null() : Value::text(text);
    };
    const auto dateOrNull = [](const std::optional<double>& date) {
        return date ? Value::date(*date) : Value::null();
    };
    const std::vector<std::pair<QString, Value>> values = {
        {QStringLiteral("Tarifális megnevezés"), textOrNull(m_ui->Text2)},
        {QStringLiteral("Érvényesség dátumtól"), dateOrNull(dates[0])},
        {QStringLiteral("Érvényesség dátumig"), dateOrNull(dates[1])},
        {QStringLiteral("me"), textOrNull(m_ui->Text5)},
        {QStringLiteral("KulonosMertekegyseg"), textOrNull(m_ui->Text6)},
    };
    // On any error the window stays open with its boxes untouched, so the user can correct the
    // input and press OK again.
    if (Status s = store(number, values); !s) {
        if (s.number() == kNumberTaken) {
            refuse(s.text());
            m_ui->Text1->setFocus();
        } else {
            showFailure(s);
        }
        return;
    }
    // Must be set before exitCommand runs, because that clears NewTariffNumber and deletes
    // numberless rows whenever nothing was stored.
    m_stored = true;
    programValues().NewTariffNumber = number;
    exitCommand();
}

// Shared by the cancel button, Esc and a successful OK. After a store the clean-up is skipped,
// since store has already done it in its own transaction.
void NewTariffNumberForm::exitCommand() {
    clearExitOnClose();
    if (!m_stored) {
        programValues().NewTariffNumber.clear();
        if (Recordset* set = m_ui ? m_ui->Vamtarifaszam->recordset() : nullptr) {
            // This window's own empty row is let go, so that the clean-up removes it; rows
            // other users hold stay.
            m_ui->Vamtarifaszam->dataSource().dropPendingEdit();
            m_heldRowId = -1;
            WriteTransaction transaction(set->database());
            Status status = transaction.status();
            if (status)
                status = deleteRowsWithoutNumber(*set->database());
            if (status)
                status = transaction.commit();
            // A failed clean-up is shown but does not keep the window open.
            if (!status)
                showFailure(status);
        }
    }
    finishExit({"Vamtarifaszam"});
}

} // namespace vantor::articles
