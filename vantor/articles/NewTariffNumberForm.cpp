#include "NewTariffNumberForm.h"

#include "ui_NewTariffNumberForm.h"

#include "OutsideWindowSupport.h"

#include "core/Funcs.h"
#include "core/HungarianFormat.h"
#include "core/ProgramValues.h"
#include "recordset/Database.h"
#include "recordset/Recordset.h"
#include "routines/Failure.h"
#include "routines/PurgeEmptyRows.h"
#include "ui/DataControl.h"

namespace vantor::articles {

namespace {

const QString kNumber = QStringLiteral("Vámtarifaszám");

bool isDateCharacter(QChar c) {
    return c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char('-') || c == QLatin1Char(' ');
}

bool allDigits(const QString& text) {
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    });
}

// Whether the table holds the number already.
bool numberTaken(Database& database, const QString& number, Status* status) {
    db::DbError error;
    db::Statement find = database.connection().prepare(
        QStringLiteral("SELECT 1 FROM \"Vámtarifaszám\" WHERE \"Vámtarifaszám\" = ? LIMIT 1"),
        &error);
    if (!find.valid()) {
        *status = Status(ErrEngine, error.message);
        return false;
    }
    find.bind(1, Value::text(number));
    const db::Statement::Step step = find.step();
    if (step == db::Statement::Step::Error)
        *status = Status(ErrEngine, find.error().message);
    return step == db::Statement::Step::Row;
}

// A row without a number that another user holds (filling it in) stays.
Status deleteRowsWithoutNumber(Database& database) {
    PurgeEmptyRowsOptions options;
    options.nameFields = {kNumber};
    options.missing = MissingName::NullOrEmptyText;
    int deleted = 0;
    return deleteNamelessRows(database, kNumber, options, &deleted);
}

} // namespace

NewTariffNumberForm::NewTariffNumberForm() = default;
NewTariffNumberForm::~NewTariffNumberForm() = default;

void NewTariffNumberForm::setupForm(QMainWindow* form) {
    m_ui = std::make_unique<Ui::NewTariffNumberForm>();
    m_ui->setupUi(form);
}

void NewTariffNumberForm::releaseForm() {
    m_ui.reset();
}

void NewTariffNumberForm::onLoad() {
    form()->setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    m_positioned = false;
    m_stored = false;
    for (QLineEdit* box : {m_ui->Text3, m_ui->Text4})
        filterTypedCharacters(box, isDateCharacter);
    connect(m_ui->Command1, &QPushButton::clicked, this, &NewTariffNumberForm::newCommand);
    connect(m_ui->Command2, &QPushButton::clicked, this, &NewTariffNumberForm::okCommand);
    connect(m_ui->Command3, &QPushButton::clicked, this, &NewTariffNumberForm::exitCommand);
    onEscape(form(), [this] { exitCommand(); });
}

void NewTariffNumberForm::onActivate() {
    if (m_positioned || !m_ui)
        return;
    m_positioned = true;
    Recordset* set = m_ui->Vamtarifaszam->recordset();
    const QByteArray& bookmark = programValues().TariffBookmark;
    // A bookmark of another opening's set is refused by the set; the first row stays current.
    if (set && set->recordCount() > 0 && !bookmark.isEmpty())
        (void)set->setBookmark(bookmark);
    m_ui->Text1->setFocus();
}

bool NewTariffNumberForm::currentRowHasNoNumber() const {
    Recordset* set = m_ui->Vamtarifaszam->recordset();
    if (!set || !set->hasCurrentRow() || set->eof() || set->bof())
        return false;
    Value number;
    return set->field(kNumber, &number) && NullToText(number).toDisplayText().isEmpty();
}

void NewTariffNumberForm::newCommand() {
    Recordset* set = m_ui->Vamtarifaszam->recordset();
    if (!set) {
        showFailure(m_ui->Vamtarifaszam->dataSource().lastError());
        return;
    }
    if (!currentRowHasNoNumber()) {
        const Status found = set->recordCount() > 0
                                 ? set->findFirst(QStringLiteral("[Vámtarifaszám] Is Null Or "
                                                                 "[Vámtarifaszám] = \"\""))
                                 : Status(ErrNoCurrentRecord, QString());
        if (!found || set->noMatch()) {
            WriteTransaction transaction(set->database());
            Status status = transaction.status();
            if (status)
                status = set->addNew();
            if (status)
                status = set->update();
            if (status)
                status = transaction.commit();
            if (!status) {
                if (set->editMode() == Recordset::EditMode::Adding)
                    (void)set->cancelUpdate();
                showFailure(status);
                return;
            }
            (void)set->moveLast();
        }
    }
    for (QLineEdit* box :
         {m_ui->Text1, m_ui->Text2, m_ui->Text3, m_ui->Text4, m_ui->Text5, m_ui->Text6})
        box->clear();
    m_ui->DBGrid1->refresh();
    m_ui->Text1->setFocus();
}

Status NewTariffNumberForm::store(const QString& number,
                                  const std::vector<std::pair<QString, Value>>& values) {
    Recordset* set = m_ui->Vamtarifaszam->recordset();
    if (!set)
        return m_ui->Vamtarifaszam->dataSource().lastError();
    std::shared_ptr<Database> database = set->database();
    WriteTransaction transaction(database);
    if (!transaction.status())
        return transaction.status();
    Status status = currentRowHasNoNumber() ? set->edit() : set->addNew();
    if (status)
        status = set->setField(kNumber, Value::text(number));
    for (const auto& [field, value] : values) {
        if (status)
            status = set->setField(field, value);
    }
    if (status)
        status = set->update();
    if (!status) {
        (void)set->cancelUpdate();
        return status;
    }
    if (Status s = deleteRowsWithoutNumber(*database); !s)
        return s;
    return transaction.commit();
}

void NewTariffNumberForm::okCommand() {
    const QString number = m_ui->Text1->text().trimmed();
    if (!allDigits(number) || number.size() > 10) {
        refuse(QStringLiteral("Adja meg az új vámtarifaszámot (legfeljebb 10 számjegy)!"));
        m_ui->Text1->setFocus();
        return;
    }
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
    if (dates[0] && dates[1] && *dates[0] > *dates[1]) {
        refuse(QStringLiteral("Az érvényesség kezdete későbbi, mint a vége!"));
        m_ui->Text4->setFocus();
        return;
    }
    Recordset* set = m_ui->Vamtarifaszam->recordset();
    if (!set) {
        showFailure(m_ui->Vamtarifaszam->dataSource().lastError());
        return;
    }
    Status status;
    if (numberTaken(*set->database(), number, &status)) {
        refuse(QStringLiteral("A(z) %1 vámtarifaszám már szerepel a törzsben!").arg(number));
        m_ui->Text1->setFocus();
        return;
    }
    if (!status) {
        showFailure(status);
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
    if (Status s = store(number, values); !s) {
        showFailure(s);
        return;
    }
    m_stored = true;
    programValues().NewTariffNumber = number;
    exitCommand();
}

void NewTariffNumberForm::exitCommand() {
    clearExitOnClose();
    if (!m_stored) {
        programValues().NewTariffNumber.clear();
        if (Recordset* set = m_ui ? m_ui->Vamtarifaszam->recordset() : nullptr) {
            WriteTransaction transaction(set->database());
            Status status = transaction.status();
            if (status)
                status = deleteRowsWithoutNumber(*set->database());
            if (status)
                status = transaction.commit();
            if (!status)
                showFailure(status);
        }
    }
    finishExit({"Vamtarifaszam"});
}

} // namespace vantor::articles
