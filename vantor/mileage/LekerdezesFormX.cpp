/*
 * Runs queries over the trips table Utak and prints what they give: the processed rows as they
 * stand, a detailed trip list, and a daily allowance statement for one driver. Free functions
 * build the SQL texts; reread puts a text into a data control, refreshes it and lays the matching
 * grid out again. Activation clears the working table, fills the driver, plate and partner lists,
 * and sets the reset view before a query can run. LeftQueryMode ties the parts together: it is 1
 * except after a right-hand query that found rows, and both the litre and cost totals and the
 * detailed print depend on it. The two statement-like prints first write their rows into a table
 * of their own, which the report then reads.
 */
#include "LekerdezesFormX.h"

#include "ui_LekerdezesFormX.h"

#include "RegisterSupport.h"
#include "TripReportHeadings.h"
#include "TripRules.h"

#include "core/Funcs.h"
#include "core/DecimalSum.h"
#include "core/HungarianFormat.h"
#include "core/ProgramValues.h"
#include "recordset/Database.h"
#include "recordset/Recordset.h"
#include "routines/ActivityLog.h"
#include "routines/Failure.h"
#include "sql/Translator.h"
#include "ui/Colors.h"
#include "ui/DataControl.h"
#include "ui/DataGrid.h"
#include "ui/PrintBoundReport.h"
#include "ui/ReportData.h"
#include "ui/Seam.h"

#include <cmath>

namespace vantor::mileage {

using registers::hasRows;
using registers::openSet;

namespace {

// The text serves as a marker too: rightHandQuery compares the control's record source with it to
// see whether the grid already shows all trips. The order by Dátum lets onActivate take the
// earliest and latest trip from the first and last row.
const QString kAllTrips = QStringLiteral("select * from Utak order by Dátum");
// The aliases become column headings through followColumns. The distance can still be summed for
// the print title, because sumOver works on the table's own field and not on the alias.
const QString kResetProjection =
    QStringLiteral("select TávolságKM as Kilométer, str(dátum) as Nap, honnan, hova, megnevezés from Utak");
const QString kAllDrivers = QStringLiteral("select distinct GkVezetöNeve from Utak");
const QString kNoRecords = QStringLiteral("FIGYELEM! Nincs nyilvántartás vezetve a programban!");
const QString kRunAQuery = QStringLiteral("FIGYELEM! Futtasson egy lekérdezést!");
const QString kNoResult = QStringLiteral("A lekérdezésnek nincs eredménye!");
// Colours in the Windows order of blue, green, red, hence the conversion by colorFromWindows
// before use: 0x00FF8080 is blue 255, green 128, red 128, a light blue.
constexpr uint32_t kButtonColor = 0x00FF8080;
constexpr uint32_t kRunningColor = 0x0000FF00;

// Month first and without leading zeros, as a date literal between # marks expects whatever the
// user's locale: 5 March 2024 gives 3/5/2024. The # marks are left to the callers.
QString sqlDate(const QDate& date) {
    return QStringLiteral("%1/%2/%3").arg(date.month()).arg(date.day()).arg(date.year());
}

// Works on its own copy of the text. Doubling keeps an apostrophe inside the SQL literal: d'Or
// becomes d''Or, where a single one would end the literal early.
QString doubledQuotes(QString text) {
    return text.replace(QLatin1Char('\''), QStringLiteral("''"));
}

// The two interval forms of the statement's texts: "= #d" for one day, else ">= #from# and
// Dátum <=  #to" (two blanks, as the statement has always written it).
QString statementInterval(const QDate& from, const QDate& to) {
    // Both forms end right after the last date, without its closing #, so each caller has to begin
    // its next piece with one.
    if (from == to)
        return QStringLiteral("Dátum = #") + sqlDate(from);
    return QStringLiteral("Dátum >= #") + sqlDate(from) + QStringLiteral("# and Dátum <=  #") + sqlDate(to);
}

// A box's text as a whole number; nullopt for an empty box or one holding anything else.
std::optional<int> wholeNumber(const QString& text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    // Blanks around the number are accepted, while "12a" and "2,5" give nullopt. The sign and the
    // size are not checked, so range rules belong to the callers.
    return ok && !text.trimmed().isEmpty() ? std::optional<int>(value) : std::nullopt;
}

// Lays a grid's columns out after its data source's set: one column per field, headed by
// the field's name or alias.
void followColumns(ui::DataGrid* grid, ui::DataControl* control) {
    // A control without an open set leaves this list empty, and the grid then loses its columns.
    // The width grows with the name: 12 characters give 12 * 115 + 300 = 1680, while 10 give 1450
    // and are raised to 1500.
    std::vector<ui::GridColumn> columns;
    if (Recordset* set = openSet(control))
        for (int i = 0; i < set->fieldCount(); ++i)
            columns.push_back({set->fieldName(i), set->fieldName(i),
                               std::max(1500, static_cast<int>(set->fieldName(i).size()) * 115 + 300), false});
    grid->setColumns(columns);
    grid->refresh();
}

Value fieldValue(const Recordset& set, int row, int position) {
    Value value;
    // A field the set does not have arrives as a negative position and reads as Null, so a caller
    // may look a name up once and use the result without testing it.
    if (position < 0 || !set.fieldAt(row, position, &value))
        return Value::null();
    return value;
}

// The sum of a numeric field over the rows of a record source (Nulls add 0), from one
// aggregate with the source's own condition.
double sumOver(Database& database, const QString& recordSource, const QString& field) {
    // Translates the source just to borrow its FROM and WHERE; the select list and the order are
    // dropped. That is why a renamed or unselected field can still be summed. A source that cannot
    // be translated, or a statement that fails, gives 0 with no message.
    sql::TranslateError error;
    const auto plan = sql::translateSelect(
        recordSource, [&database](const QString& name) { return database.table(name); }, &error);
    if (!plan)
        return 0;
    QString text = QStringLiteral("SELECT jet_total(%1) FROM %2").arg(db::quoteIdentifier(field), plan->from);
    if (!plan->where.empty())
        text += QStringLiteral(" WHERE ") + plan->where.sql;
    db::DbError dbError;
    db::Statement statement = database.connection().prepare(text, &dbError);
    // The condition's values travel as parameters, so they have to be bound before the step.
    // Without grouping the aggregate gives a single row, hence one step is enough.
    if (!statement.valid() || !statement.bindAll(plan->where.params) ||
        statement.step() != db::Statement::Step::Row)
        return 0;
    return statement.columnDouble(0);
}

// The travel time of a leg as its time box shows it: "2,30" for 2.3, never "2,3".
QString shownTravelTime(const Value& stored) {
    if (stored.isNull() || stored.isEmpty())
        return QString();
    const std::optional<double> number = stored.toNumber();
    if (!number)
        return stored.toDisplayText();
    // Rounding matters here: 2.3 * 100 is slightly below 230 in binary, and cutting it off would
    // show "2,29". The two-digit padding keeps 2.05 as "2,05" instead of "2,5".
    const long long hundredths = std::llround(*number * 100);
    return QStringLiteral("%1,%2").arg(hundredths / 100).arg(hundredths % 100, 2, 10, QLatin1Char('0'));
}

// Copies the legs a right-hand query holds into UtakLekerdezes, in their order, in one write
// transaction (one prepared INSERT, the values as NullToText, NullToZero and NullToToday give
// them), and totals their distance, litres and cost.
Status copyDetails(const Recordset& legs, Database& database, double* distance, double* litres,
                   double* cost) {
    // Field positions are looked up once, before the loop, and a missing field then reads as Null
    // in every row. Such a column is filled with the default of its NullTo function rather than
    // stopping the copy.
    auto position = [&legs](const char* name) { return legs.fieldIndex(QString::fromUtf8(name)); };
    const int text[] = {position("FRSZ"), position("GkVezetöNeve")};
    const int date = position("Dátum");
    const int places[] = {position("Honnan"), position("Hova")};
    const int km = position("TávolságKm");
    const int partner = position("CégNév");
    const int fuel = position("FogyasztottLiter");
    const int fuelCost = position("Üzemanyagköltség");
    // Every return before the commit leaves the table without any of the new legs, so a report
    // cannot be built from half a copy.
    WriteTransaction transaction(database.shared_from_this());
    if (!transaction.status())
        return transaction.status();
    db::DbError error;
    db::Statement insert = database.connection().prepare(
        QStringLiteral("INSERT INTO \"UtakLekerdezes\" (\"FRSZ\", \"GkVezetöNeve\", \"Dátum\", \"Honnan\", "
                       "\"Hova\", \"TávolságKm\", \"CégNév\", \"FogyLiter\", \"FogyKöltség\") "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        &error);
    if (!insert.valid())
        return Status(ErrEngine, error.message);
    DecimalSum distances;
    DecimalSum fuels;
    DecimalSum costs;
    for (int row = 0; row < legs.recordCount(); ++row) {
        // The three amounts are converted once and used twice, for the stored row and for the
        // totals, so the report's title agrees with the rows under it.
        const Value rowKm = NullToZero(fieldValue(legs, row, km));
        const Value rowLitres = NullToZero(fieldValue(legs, row, fuel));
        const Value rowCost = NullToZero(fieldValue(legs, row, fuelCost));
        const std::vector<Value> values = {
            NullToText(fieldValue(legs, row, text[0])), NullToText(fieldValue(legs, row, text[1])),
            NullToToday(fieldValue(legs, row, date)),   NullToText(fieldValue(legs, row, places[0])),
            NullToText(fieldValue(legs, row, places[1])), rowKm,
            NullToText(fieldValue(legs, row, partner)), rowLitres, rowCost};
        // The one prepared statement is run for each leg, so it has to be reset before it takes
        // the next leg's values.
        insert.reset();
        if (!insert.bindAll(values) || insert.step() != db::Statement::Step::Done)
            return Status(ErrEngine, insert.error().message);
        distances.add(rowKm.toNumber().value_or(0));
        fuels.add(rowLitres.toNumber().value_or(0));
        costs.add(rowCost.toNumber().value_or(0));
    }
    *distance = distances.total();
    *litres = fuels.total();
    *cost = costs.total();
    // The totals are handed over before the commit is known to have worked, so they count only
    // when the returned status is good; printDetails reads them after testing it.
    return transaction.commit();
}

} // namespace

QString tripQuerySource(const TripQueryChoices& choices) {
    const QString from = sqlDate(choices.from);
    const QString to = sqlDate(choices.to);
    // Without a choice the text ends in a date, so it is closed with # here. The path below ends
    // in a quoted value instead, and relies on at least one condition being present.
    if (!choices.plate && !choices.driver && !choices.partner)
        return QStringLiteral("select * from Utak where Dátum >= #") + from +
               QStringLiteral("# and Dátum <= #") + to + QLatin1Char('#');
    QString text = QStringLiteral("select * from Utak where Dátum <= #") + to +
                   QStringLiteral("# and Dátum >= #") + from;
    bool first = true;
    const std::pair<const char*, const std::optional<QString>*> conditions[] = {
        {"FRSZ", &choices.plate}, {"GkVezetöNeve", &choices.driver}, {"CégNév", &choices.partner}};
    for (const auto& [field, value] : conditions) {
        if (!*value)
            continue;
        // Each condition first closes the literal left open before it: the first closes the date
        // with #, later ones close a text with an apostrophe. With plate ABC-123 and partner X the
        // tail reads # and FRSZ = 'ABC-123' and CégNév = 'X, and the return adds the last
        // apostrophe.
        text += (first ? QStringLiteral("# and ") : QStringLiteral("' and ")) + QString::fromUtf8(field) +
                QStringLiteral(" = '") + doubledQuotes(**value);
        first = false;
    }
    return text + QLatin1Char('\'');
}

// Selects a short list of fields, without plate, driver or partner. Year 2024, month 3 and no day
// give year(dátum) = 2024 and month(dátum) = 3, which is all of March.
QString yearQuerySource(int year, std::optional<int> month, std::optional<int> day) {
    QString text = QStringLiteral("select TávolságKM as KM, str(dátum) as Nap, honnan, hova, megnevezés, "
                                  "FogyasztottLiter, Üzemanyagköltség from Utak where year(dátum) = ") +
                   QString::number(year);
    if (month) {
        text += QStringLiteral(" and month(dátum) = ") + QString::number(*month);
        // A day counts only together with a month; with the month left empty the whole year is
        // queried, whatever the day box holds.
        if (day)
            text += QStringLiteral(" and day(dátum) = ") + QString::number(*day);
    }
    return text + QStringLiteral(" order by Dátum");
}

// Takes the flagged legs of all drivers. The statement uses it as a first test that the interval
// has something to settle, before it narrows the trips to the chosen driver.
QString flaggedLegsSource(const QDate& from, const QDate& to) {
    return QStringLiteral("select * from Utak where Napidijas = True and ") + statementInterval(from, to) +
           QStringLiteral("# order by GkVezetöNeve, Dátum");
}

// Does not ask for Napidijas, so a driver with trips but no flagged leg is still found here. The
// statement's loop therefore tests again for legs once it has read the flagged ones.
QString statementDriverSource(const QDate& from, const QDate& to, const QString& driver) {
    return QStringLiteral("select distinct GkVezetöNeve from Utak where ") + statementInterval(from, to) +
           QStringLiteral("# and GkVezetöNeve = '") + doubledQuotes(driver) + QLatin1Char('\'');
}

// The order by Dátum is needed by the statement, which closes a day whenever the date changes.
// Legs in another order would split one day into several totals.
QString driverFlaggedLegsSource(const QDate& from, const QDate& to, const QString& driver) {
    return QStringLiteral("select * from Utak where Napidijas = true and GkVezetöNeve = '") +
           doubledQuotes(driver) + QStringLiteral("' and ") + statementInterval(from, to) +
           QStringLiteral("# order by GkVezetöNeve, Dátum");
}

LekerdezesFormX::LekerdezesFormX() = default;
// Defined in this file because ui_LekerdezesFormX.h makes the Ui class complete here, which
// deleting the object held by m_ui requires.
LekerdezesFormX::~LekerdezesFormX() = default;

void LekerdezesFormX::setupForm(QMainWindow* form) {
    m_ui = std::make_unique<Ui::LekerdezesFormX>();
    m_ui->setupUi(form);
}

void LekerdezesFormX::releaseForm() {
    // From here on m_ui is null, and exitCommand takes that as a window already gone and does
    // nothing.
    m_ui.reset();
}

void LekerdezesFormX::onLoad() {
    Ui::LekerdezesFormX& u = ui();
    const QDate today = dateTimeFromSerial(todaySerial()).date();
    u.DTPicker1->setValue(Value::date(todaySerial()));
    // Starting values for the time before activation; onActivate replaces the three boxes with the
    // date of the latest trip.
    u.Text1->setText(QString::number(today.year()));
    u.Text2->setText(QString::number(today.month()));
    u.Text3->setText(QString::number(today.day()));

    connect(u.Command1, &QPushButton::clicked, this, &LekerdezesFormX::rightHandQuery);
    connect(u.Command2, &QPushButton::clicked, this, &LekerdezesFormX::leftHandQuery);
    // Emptying the month box widens the left-hand query to the whole year, and emptying the day
    // box, on the next button, widens it to the month.
    connect(u.Command3, &QPushButton::clicked, this, [this] { ui().Text2->clear(); });
    connect(u.Command4, &QPushButton::clicked, this, [this] { ui().Text3->clear(); });
    connect(u.Command5, &QPushButton::clicked, this, &LekerdezesFormX::BuildDailyAllowanceStatement);
    connect(u.AlapAllapot, &QAction::triggered, this, &LekerdezesFormX::AlapAllapot);
    connect(u.Nyomtat, &QAction::triggered, this, &LekerdezesFormX::printProcessedData);
    connect(u.RNyomtat, &QAction::triggered, this, &LekerdezesFormX::printDetails);
    connect(u.Segedlet, &QAction::triggered, this, [this] {
        programValues().HelpTopicForm = QStringLiteral("LekerdezesFormX");
        openModal(QStringLiteral("HelpFormX"), ui::CallAttitude::Stay);
    });
    connect(u.Kilepes, &QAction::triggered, this, &LekerdezesFormX::exitCommand);
    // The sort is kept on the trips' own set, and rightHandQuery looks for it: a sorted grid does
    // not count as the reset view and is read again.
    connect(u.DBGrid1, &ui::DataGrid::headerClicked, this, [this](int column) {
        m_tripSort.click(ui().UtakData->dataSource(), ui().DBGrid1->dataField(column),
                         [this] { ui().DBGrid1->refresh(); });
    });
    // The place in this list is the box number spin works with: 0 year, 1 month, 2 day. The
    // numbers in the button names do not follow that order, so the pairs must not be sorted by
    // name.
    const std::pair<QToolButton*, QToolButton*> spinners[] = {
        {u.UpDown3Up, u.UpDown3Down}, {u.UpDown1Up, u.UpDown1Down}, {u.UpDown2Up, u.UpDown2Down}};
    for (int box = 0; box < 3; ++box) {
        connect(spinners[box].first, &QToolButton::clicked, this, [this, box] { spin(box, +1); });
        connect(spinners[box].second, &QToolButton::clicked, this, [this, box] { spin(box, -1); });
    }
    ui::setBackColor(u.Command2, ui::colorFromWindows(kButtonColor));
}

void LekerdezesFormX::spin(int box, int step) {
    QLineEdit* boxes[] = {ui().Text1, ui().Text2, ui().Text3};
    QLineEdit* edit = boxes[box];
    const std::optional<int> shown = wholeNumber(edit->text());
    // An empty or unreadable box counts as 0, so the first click on an empty month or day gives 1
    // in either direction: up makes 1, down makes -1, which is raised to 1.
    int value = shown.value_or(0) + step;
    if (box == 0) {
        // An empty box, or a year of 0 or less, gives the current year.
        if (!shown || value <= 0)
            value = dateTimeFromSerial(todaySerial()).date().year();
    } else {
        // The ends hold and do not wrap: month 12 stays 12 on another click up. The day goes to 31
        // in any month, and a day the month lacks simply matches no trip.
        const int highest = box == 1 ? 12 : 31;
        value = std::clamp(value, 1, highest);
    }
    edit->setText(QString::number(value));
}

// Gives a data control a new source and reads it. A failure has been shown to the user by the time
// false comes back, so callers just stop. Code that holds a Recordset of the control has to take
// it again with openSet afterwards.
bool LekerdezesFormX::reread(const char* control, const QString& source) {
    ui::DataControl* data = dataControl(QString::fromLatin1(control));
    data->setRecordSource(source);
    const Status status = data->refresh();
    const std::pair<ui::DataControl*, ui::DataGrid*> grids[] = {
        {ui().UtakData, ui().DBGrid1}, {ui().FeldData, ui().DBGrid2},
        {ui().NapData, ui().DBGrid3}, {ui().NevData, ui().DBGrid4}};
    // The columns follow before the status is looked at, so the grid matches what the control
    // holds after a failed refresh as well.
    for (const auto& [owner, grid] : grids)
        if (owner == data)
            followColumns(grid, owner);
    if (!status) {
        showFailure(status);
        return false;
    }
    return true;
}

// UtakLekerdezes is a working table for the detailed print. It is emptied on activation, before
// each copy, after the preview and on leaving, so legs of an earlier print do not turn up in the
// next one. With nothing in it, no write is started.
void LekerdezesFormX::ClearDetailsTable() {
    Recordset* details = openSet(ui().NyomtatData);
    if (!details || details->recordCount() == 0)
        return;
    const std::shared_ptr<Database> database = details->database();
    WriteTransaction transaction(database);
    if (Status s = database->execute(QStringLiteral("DELETE FROM UtakLekerdezes")); !s) {
        showFailure(s);
        return;
    }
    if (Status s = transaction.commit(); !s)
        showFailure(s);
    (void)ui().NyomtatData->refresh();
}

// Fills a combo box from a one-field query. When the query fails or finds nothing the box keeps
// its present content, and no message is given.
void LekerdezesFormX::fillList(const char* control, const QString& source, const QString& field,
                               const char* combo) {
    ui::DataControl* data = dataControl(QString::fromLatin1(control));
    data->setRecordSource(source);
    if (!data->refresh())
        return;
    Recordset* set = openSet(data);
    if (!set || set->recordCount() == 0)
        return;
    auto* box = child<QComboBox>(QString::fromLatin1(combo));
    box->clear();
    box->setEditText(QString());
    const int position = set->fieldIndex(field);
    for (int row = 0; row < set->recordCount(); ++row)
        box->addItem(NullToText(fieldValue(*set, row, position)).toDisplayText());
    // Qt makes the first item current when items are added to an empty box. Going back to -1
    // leaves the box blank, which rightHandQuery reads as no condition; otherwise the first plate,
    // driver and partner would silently filter the query.
    box->setCurrentIndex(-1);
    box->setEditText(QString());
}

void LekerdezesFormX::onActivate() {
    ui::Seam& seam = ui::Seam::current();
    // Set before the totals below are computed, because ComputeTripTotals reads it and leaves the
    // litres and the cost at 0 in this mode.
    LeftQueryMode = 1;
    ClearDetailsTable();
    // The trips and the processed data are read at the first activation's reset view, which
    // replaces what they would show as the window loads; until then "Utak" itself answers
    // whether there is a trip.
    for (const auto& [control, grid] : {std::pair{ui().UtakData, ui().DBGrid1}, {ui().FeldData, ui().DBGrid2},
                                        {ui().NapData, ui().DBGrid3}, {ui().NevData, ui().DBGrid4}})
        if (control->openTried() || !control->openOnUse())
            followColumns(grid, control);
    if (!(ui().UtakData->openTried() ? hasRows(ui().UtakData) : tripTableHasRows())) {
        seam.showNotice(QStringLiteral("Nincs lekérdezendő adat!"), ui::NoticeIcon::Exclamation,
                        ui::NoticeButtons::Ok, kNoRecords);
        exitCommand();
        return;
    }
    seam.setBusyPointer(true);
    ComputeTripTotals();
    fillList("Data1", QStringLiteral("select distinct FRSZ from Utak order by FRSZ"), QStringLiteral("FRSZ"),
             "Combo1");
    fillList("Data2", QStringLiteral("select distinct GkVezetöNeve from Utak order by GkVezetöNeve"),
             QStringLiteral("GkVezetöNeve"), "Combo2");
    fillList("PartnerData", QStringLiteral("select distinct CégNév from Utak order by CégNév"),
             QStringLiteral("Cégnév"), "Combo3");
    // The totals were computed a moment ago over the same rows.
    if (!ResetQueryView(false))
        return;

    // ResetQueryView returned true, so there is at least one row and both row 0 and the last row
    // can be read. Being ordered by date, they give the default interval, from the first trip to
    // the last; a missing date counts as today.
    Recordset* trips = openSet(ui().UtakData);
    const int dateField = trips->fieldIndex(QStringLiteral("Dátum"));
    ui().DTPicker2->setValue(NullToToday(fieldValue(*trips, 0, dateField)));
    const Value last = NullToToday(fieldValue(*trips, trips->recordCount() - 1, dateField));
    ui().DTPicker3->setValue(last);
    const QDate to = ui().DTPicker3->date();
    // The left-hand query starts on the last day with a trip: for a latest trip on 14 March 2024
    // the boxes hold 2024, 3 and 14.
    ui().Text1->setText(QString::number(to.year()));
    ui().Text2->setText(QString::number(to.month()));
    ui().Text3->setText(QString::number(to.day()));
    (void)trips->moveFirst();
    seam.setBusyPointer(false);
}

// Counts through the database itself, so the control need not be opened. It relies on the record
// source still being a plain table name, which holds until reread first puts a select there. A
// database that cannot be opened also gives false.
bool LekerdezesFormX::tripTableHasRows() {
    Status status;
    const std::shared_ptr<Database> database = Database::open(ui().UtakData->databaseName(), &status);
    return database && database->recordCount(ui().UtakData->recordSource()) > 0;
}

// Puts all trips in the upper set and the short projection in the processed data. False means the
// trips could not be read or there are none; in the second case the window has been told to close,
// so a caller must return without using the boxes.
bool LekerdezesFormX::ResetQueryView(bool computeTotals) {
    if (!reread("UtakData", kAllTrips))
        return false;
    if (!hasRows(ui().UtakData)) {
        ui::Seam::current().showNotice(QStringLiteral("Nincs nyilvántartott adat!"), ui::NoticeIcon::Exclamation,
                                       ui::NoticeButtons::Ok, QStringLiteral("FIGYELEM!"));
        exitCommand();
        return false;
    }
    Recordset* trips = openSet(ui().UtakData);
    (void)trips->moveLast();
    (void)trips->moveFirst();
    // The result is not tested: reread has told the user of a failure, and the reset counts as
    // done once the trips themselves are there.
    reread("FeldData", kResetProjection);
    if (computeTotals)
        ComputeTripTotals();
    return true;
}

void LekerdezesFormX::ComputeTripTotals() {
    // The members are cleared before anything can return, so a stop further down leaves zeros in
    // them, while the labels keep their earlier text.
    m_distance = m_actualDistance = m_litres = m_cost = 0;
    Recordset* trips = openSet(ui().UtakData);
    if (!trips)
        return;
    // One aggregate over every trip (a Null adds 0, as NullToZero gives it).
    db::DbError error;
    // Sums the Utak table itself, not the rows of a query; the trips' set is needed just for its
    // connection. The labels therefore show the same distances whichever filter is in force.
    db::Statement totals = trips->database()->connection().prepare(
        QStringLiteral("SELECT count(*), jet_total(\"TávolságKm\"), jet_total(\"KezdöZáró\"), "
                       "jet_total(\"FogyasztottLiter\"), jet_total(\"Üzemanyagköltség\") FROM \"Utak\""),
        &error);
    if (!totals.valid() || totals.step() != db::Statement::Step::Row || totals.columnInt64(0) == 0)
        return;
    m_distance = totals.columnDouble(1);
    m_actualDistance = totals.columnDouble(2);
    // Litres and cost are filled after a right-hand query; in the other mode they keep the 0 given
    // at the top, and their labels show that.
    if (LeftQueryMode != 1) {
        m_litres = totals.columnDouble(3);
        m_cost = totals.columnDouble(4);
    }
    ui().Label5->setText(formatNumber(m_distance));
    ui().Label11->setText(formatNumber(m_actualDistance));
    ui().Label7->setText(formatNumber(m_litres));
    ui().Label9->setText(formatNumber(m_cost));
}

void LekerdezesFormX::ReportEmptyQuery() {
    ui::Seam::current().showNotice(kNoResult, ui::NoticeIcon::Exclamation, ui::NoticeButtons::Ok,
                                   QStringLiteral("FIGYELEM! Próbálja meg a lekérdezést másképpen!"));
    // Goes first, so that the reset computes its totals in this mode, and so that the detailed
    // print refuses to run after a query without a result.
    LeftQueryMode = 1;
    ResetQueryView();
}

void LekerdezesFormX::rightHandQuery() {
    // Stays 1 until the trips are known to be there, so each early return leaves the detailed
    // print locked.
    LeftQueryMode = 1;
    // The trips grid goes back to all trips by date; its totals and the reset projection of
    // the processed data are replaced by the query at once, so they are not computed here.
    Recordset* trips = openSet(ui().UtakData);
    // Saves reading all trips again when the grid shows them already. Another source, as the
    // statement leaves behind, or a sort by a heading makes the test fail and brings the full
    // read.
    const bool tripsInResetView = trips && trips->recordCount() > 0 &&
                                  ui().UtakData->recordSource() == kAllTrips && trips->sort().isEmpty();
    if (tripsInResetView) {
        (void)trips->moveFirst();
    } else if (!reread("UtakData", kAllTrips) || !hasRows(ui().UtakData)) {
        if (isLoaded() && !hasRows(ui().UtakData))
            ResetQueryView();
        return;
    }
    // Has to be set before ComputeTripTotals, which otherwise leaves out litres and cost. An empty
    // result sets it back through ReportEmptyQuery.
    LeftQueryMode = 0;

    // An empty box means no condition. The text is taken as typed, without trimming, so it has to
    // equal the stored value.
    auto choice = [](QComboBox* box) {
        const QString text = box->currentText();
        return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
    };
    TripQueryChoices choices;
    choices.from = ui().DTPicker2->date();
    choices.to = ui().DTPicker3->date();
    choices.plate = choice(ui().Combo1);
    choices.driver = choice(ui().Combo2);
    choices.partner = choice(ui().Combo3);
    // An interval whose start lies after its end is not refused beforehand; it matches no trip and
    // ends in ReportEmptyQuery like any other empty result.
    reread("FeldData", tripQuerySource(choices));
    if (!hasRows(ui().FeldData))
        ReportEmptyQuery();
    else
        ComputeTripTotals();
}

void LekerdezesFormX::leftHandQuery() {
    // Locks the detailed print as well: this query's rows carry no plate, driver, partner or Dátum
    // field, all of which copyDetails takes from the set.
    LeftQueryMode = 1;
    ui::setBackColor(ui().Command2, ui::colorFromWindows(kRunningColor));
    const std::optional<int> year = wholeNumber(ui().Text1->text());
    // 1999 is refused and 2000 is the first year accepted; an empty box or a text is refused with
    // the same notice. The processed data then stays as it was.
    if (!year || *year < 2000) {
        ui::Seam::current().showNotice(QStringLiteral("Az év pontos megadása kötelező!"),
                                       ui::NoticeIcon::Exclamation, ui::NoticeButtons::Ok,
                                       QStringLiteral("FIGYELEM! Kezelői hiba!"));
    } else {
        // A month or day box that holds no whole number counts as empty.
        reread("FeldData", yearQuerySource(*year, wholeNumber(ui().Text2->text()),
                                           wholeNumber(ui().Text3->text())));
        ComputeTripTotals();
    }
    // A notice may have been on screen in the meantime, so the button is touched only if the
    // window is still loaded.
    if (isLoaded())
        ui::setBackColor(ui().Command2, ui::colorFromWindows(kButtonColor));
}

// Undoes the narrowing the statement does to the trips and the driver list. The processed data and
// the statement's own rows are left alone.
void LekerdezesFormX::AlapAllapot() {
    reread("UtakData", kAllTrips);
    reread("NevData", kAllDrivers);
}

void LekerdezesFormX::stopStatement(const QString& text, const QString& title) {
    ui::Seam::current().showNotice(text, ui::NoticeIcon::Exclamation, ui::NoticeButtons::Ok, title);
    AlapAllapot();
}

// Rebuilds the table Napidij for the chosen driver and interval and previews it. Each leg becomes
// a row, each day is closed by a total row, and the driver's part ends with the allowance row. The
// trips and driver controls are used as working sets on the way, so their grids change too.
void LekerdezesFormX::BuildDailyAllowanceStatement() {
    const QString driverChoice = ui().Combo2->currentText();
    if (driverChoice.isEmpty()) {
        stopStatement(QStringLiteral("Járművezetőt kell választania a lekérdezéshez!"), QStringLiteral("FIGYELEM!"));
        return;
    }
    if (!hasRows(ui().UtakData)) {
        stopStatement(QStringLiteral("Nincs lekérdezendő adat a feltételnek!"), kNoRecords);
        return;
    }
    Recordset* statement = openSet(ui().NapData);
    if (!statement)
        return;
    // Kept in a shared pointer because NapData is read again below, replacing its set, while the
    // transaction goes on using this database.
    const std::shared_ptr<Database> statementFile = statement->database();
    // The statement's rows are written in one transaction: a stop for want of data keeps the
    // emptied table; a failure rolls back, and the statement shown before stays, told once.
    WriteTransaction transaction(statementFile);
    if (Status s = transaction.status(); !s) {
        showFailure(s);
        return;
    }
    // Commits first and reads the table afterwards, so the grid shows the stored rows. False means
    // the failure was already shown, so callers add no second notice.
    auto finish = [&] {
        if (Status s = transaction.commit(); !s) {
            showFailure(s);
            return false;
        }
        return reread("NapData", QStringLiteral("Napidij"));
    };
    if (Status s = statementFile->execute(QStringLiteral("DELETE FROM Napidij")); !s) {
        showFailure(s);
        return;
    }

    const QDate from = ui().DTPicker2->date();
    const QDate to = ui().DTPicker3->date();
    if (!reread("UtakData", flaggedLegsSource(from, to)) ||
        !reread("NevData", statementDriverSource(from, to, driverChoice)))
        return;
    if (!hasRows(ui().NevData) || !hasRows(ui().UtakData)) {
        if (finish())
            stopStatement(kNoResult, QStringLiteral("FIGYELEM!"));
        return;
    }
    if (!reread("NapData", QStringLiteral("Napidij")))
        return;
    // The earlier pointer belongs to the set from before the refresh; the rows have to be added to
    // the one just read.
    statement = openSet(ui().NapData);

    // After the first failing step the remaining ones are skipped and that failure is shown once.
    // False makes the caller return without a commit, which drops the rows written so far.
    auto addRow = [&](const std::vector<std::pair<QString, Value>>& fields) {
        Status s = statement->addNew();
        for (const auto& [name, value] : fields)
            if (s)
                s = statement->setField(name, value);
        if (s)
            s = statement->update();
        if (!s)
            showFailure(s);
        return s.ok();
    };
    const double rate = NullToZero(Value::real(programValues().DailyAllowanceRate)).toNumber().value_or(0);
    // This set lasts through the loop because NevData is not read again inside it. UtakData is, so
    // the legs and their field positions are taken afresh for each driver.
    Recordset* drivers = openSet(ui().NevData);
    for (int driverRow = 0; driverRow < drivers->recordCount(); ++driverRow) {
        const QString driver = NullToText(fieldValue(*drivers, driverRow, 0)).toDisplayText();
        int dayMinutes = 0;
        int periodMinutes = 0;
        if (!reread("UtakData", driverFlaggedLegsSource(from, to, driver)))
            return;
        Recordset* legs = openSet(ui().UtakData);
        if (!legs || legs->recordCount() == 0) {
            if (finish())
                stopStatement(QStringLiteral("Nincs lekérdezendő adat a feltételnek!"), kNoRecords);
            return;
        }
        auto field = [legs](const char* name) { return legs->fieldIndex(QString::fromUtf8(name)); };
        const int date = field("Dátum");
        const int currencyField = field("NapidíjPénznem");
        const int travel = field("ÖsszesenIdö");
        const int gap = field("ElözöElteltIdö");
        const std::pair<QString, int> copied[] = {{QStringLiteral("Honnan"), field("Honnan")},
                                                  {QStringLiteral("Hova"), field("Hova")},
                                                  {QStringLiteral("Indulás"), field("IndulásIdeje")},
                                                  {QStringLiteral("Érkezés"), field("ÉrkezésIdeje")}};
        // Reads dayMinutes at the moment of the call, so it has to run before the counter is
        // cleared for the next day.
        auto dayRow = [&] {
            return addRow({{QStringLiteral("Hova"), Value::text(QStringLiteral("ÖSSZESEN:"))},
                           {QStringLiteral("ÖsszesenIdö"), Value::text(trips::FormatHoursMinutes(dayMinutes))}});
        };
        QString currency;
        // Starting from the first leg's own date keeps an empty total row from being written ahead
        // of it.
        Value currentDay = fieldValue(*legs, 0, date);
        for (int row = 0; row < legs->recordCount(); ++row) {
            // Overwritten by every leg, so the allowance row carries the currency of the driver's
            // last leg.
            currency = NullToText(fieldValue(*legs, row, currencyField)).toDisplayText();
            const Value legDay = fieldValue(*legs, row, date);
            // The finished day is closed before the new leg is written, which puts its total under
            // its own legs. Its minutes then move to the period: days of 245 and 180 minutes add
            // 245 here, and the 180 after the loop.
            if (!(legDay == currentDay)) {
                if (!dayRow())
                    return;
                currentDay = legDay;
                periodMinutes += dayMinutes;
                dayMinutes = 0;
            }
            // One text serves both the stored row and the sum, so the printed times and the totals
            // come from the same value. The stored number is hours and minutes, not a decimal
            // fraction, and must not be multiplied by 60.
            const QString shown = shownTravelTime(fieldValue(*legs, row, travel));
            dayMinutes += trips::TimeOfDayMinutes(Value::text(shown));
            // This field is added as plain minutes, with any fraction cut off, unlike the travel
            // time above; Null adds 0.
            dayMinutes += static_cast<int>(NullToZero(fieldValue(*legs, row, gap)).toNumber().value_or(0));
            std::vector<std::pair<QString, Value>> values = {{QStringLiteral("Jármüvezetö"), Value::text(driver)},
                                                             {QStringLiteral("Dátum"), legDay},
                                                             {QStringLiteral("ÖsszesenIdö"), Value::text(shown)}};
            for (const auto& [name, position] : copied)
                values.emplace_back(name, fieldValue(*legs, row, position));
            if (!addRow(values))
                return;
        }
        // No date change follows the last day, so its minutes are added here and its total row is
        // written just below.
        periodMinutes += dayMinutes;
        // Whole hours count for the allowance: 425 minutes give 7, and the remaining 5 appear only
        // in the time printed on the row.
        const long long hours = periodMinutes / 60;
        if (!dayRow())
            return;
        const double amount = trips::DailyAllowanceAmount(hours, rate);
        // The amount is stored twice: as a number in its own field, and as text with the currency
        // in Hova, because the layout prints Hova and has no cell for Napidíj.
        if (!addRow({{QStringLiteral("Honnan"), Value::text(QStringLiteral("NAPIDÍJ"))},
                     {QStringLiteral("Napidíj"), Value::real(amount)},
                     {QStringLiteral("NapidíjPénznem"), Value::text(currency)},
                     {QStringLiteral("Hova"), Value::text(formatNumber(amount) + QLatin1Char(' ') + currency)},
                     {QStringLiteral("ÖsszesenIdö"), Value::text(trips::FormatHoursMinutes(periodMinutes))}}))
            return;
    }
    if (!finish())
        return;
    if (!hasRows(ui().NapData)) {
        stopStatement(kNoResult, QStringLiteral("FIGYELEM!"));
        return;
    }
    (void)openSet(ui().NapData)->moveFirst();

    // The report opens the table by name, so it comes after finish has committed the rows.
    ui::ReportCommand command(QStringLiteral("VantorLekerdez.nlb"), QStringLiteral("Napidij"));
    ui::DataReportLayout layout;
    layout.previewCaption = QStringLiteral("Napidíj elszámolás - Vantor-Ordatek");
    layout.heading = QStringLiteral("NAPIDÍJ ELSZÁMOLÁS");
    layout.centred = true;
    layout.footer = {true, true, true};
    // Departure and arrival are hours.minutes times: "7,40", as the trip register shows them.
    layout.detail = {
        {{QString(), QStringLiteral("Dátum")}, {QString(), QStringLiteral("Jármüvezetö"), QString(), true}},
        {{QString(), QStringLiteral("Honnan"), QStringLiteral(" :")},
         {QString(), QStringLiteral("Hova")},
         {QString(), QStringLiteral("Indulás"), QStringLiteral(" -"), true, 2},
         {QString(), QStringLiteral("Érkezés"), QString(), true, 2},
         {QStringLiteral("Kiküldetés ideje:"), QStringLiteral("ÖsszesenIdö"), QString(), true}},
    };
    // One width for each cell of the second detail line, from Honnan to ÖsszesenIdö; together they
    // make 100.
    layout.columnWidths = {27, 27, 11, 9, 26};
    ui::DataReportOptions options;
    options.beepOnFailure = false;
    options.setPointer = false;
    ui::ShowDataReport(command, layout, formatDate(dateSerial(from)) + QStringLiteral(" - ") + formatDate(dateSerial(to)),
                       options);
}

void LekerdezesFormX::printProcessedData() {
    ui::Seam::current().setBusyPointer(false);
    // The title totals the rows it prints: the distance of the processed data's own rows.
    double distance = 0;
    // Takes the sum from the control's present source, so the title fits whichever query or reset
    // view is on screen. Without an open set the distance stays 0.
    if (Recordset* rows = openSet(ui().FeldData))
        distance = sumOver(*rows->database(), ui().FeldData->recordSource(), QStringLiteral("TávolságKm"));
    const QString title = QStringLiteral("UTAK - ") + programValues().OperatorName +
                          QStringLiteral(" - Megtett Km: ") + formatNumber(distance);
    // A trip has some thirty fields: the page is turned and the empty ones are left out; the
    // columns that do not fit continue on the next pages beside each leg's date and plate.
    ui::BoundReportOptions options;
    options.dataColumnsOnly = true;
    options.headings = trips::tripReportHeadings();
    // Covers both shapes of the processed data: the full rows have Dátum and FRSZ, the short
    // projections have Nap instead.
    options.keyColumns = {QStringLiteral("Dátum"), QStringLiteral("Nap"), QStringLiteral("FRSZ")};
    options.orientation = ui::PageOrientation::Landscape;
    // These fields hold hours and minutes as a number, so two decimals are needed for 7.4 to print
    // as 7,40.
    for (const char* time : {"IndulásIdeje", "ÉrkezésIdeje", "ÖsszesenIdö", "VezetöKezdésIdö", "VezetöVégezIdö",
                             "ElözöÉrkezés"})
        options.decimals[QString::fromUtf8(time)] = 2;
    ui::PrintBoundReport(ui().FeldData->dataSource(), title, options);
}

void LekerdezesFormX::printDetails() {
    ui::Seam& seam = ui::Seam::current();
    // The copy needs the full trip rows, which a successful right-hand query leaves in the
    // processed data.
    if (LeftQueryMode != 0) {
        seam.showNotice(QStringLiteral("A jobb oldali lekérdezést kell használnia!"), ui::NoticeIcon::Exclamation,
                        ui::NoticeButtons::Ok, kRunAQuery);
        return;
    }
    seam.setBusyPointer(true);
    Recordset* rows = openSet(ui().FeldData);
    if (!rows || rows->recordCount() == 0) {
        seam.showNotice(QStringLiteral("Nincs adat a nyomtatáshoz!"), ui::NoticeIcon::Exclamation,
                        ui::NoticeButtons::Ok, kRunAQuery);
        return;
    }
    ClearDetailsTable();
    // Taken after the clearing, since that refreshes the control and may replace its set.
    Recordset* details = openSet(ui().NyomtatData);
    if (!details)
        return;
    double distance = 0;
    double litres = 0;
    double cost = 0;
    Status s = copyDetails(*rows, *details->database(), &distance, &litres, &cost);
    if (!s) {
        showFailure(s);
        (void)ui().NyomtatData->refresh();
        ClearDetailsTable();
        seam.setBusyPointer(false);
        return;
    }
    (void)rows->moveFirst();
    (void)ui().NyomtatData->refresh();

    ui::ReportCommand command(QStringLiteral("Vantor.nlb"), QStringLiteral("UtakLekerdezes"));
    ui::DataReportLayout layout;
    layout.previewCaption = QStringLiteral("Lekérdezés - Vantor - Ordatek");
    layout.heading = QStringLiteral("ÚTNYILVÁNTARTÁS");
    layout.printDate = true;
    layout.ruleAfterEachRow = true;
    layout.footer.pageNumber = true;
    layout.detail = {
        {{QStringLiteral("Dátum:"), QStringLiteral("Dátum")},
         {QStringLiteral("FRSZ:"), QStringLiteral("FRSZ")},
         {QStringLiteral("Típus:"), QStringLiteral("GkTipus")}},
        {{QStringLiteral("Partner:"), QStringLiteral("CégNév")}},
        {{QStringLiteral("Megtett Km:"), QStringLiteral("TávolságKm")},
         {QStringLiteral("Honnan:"), QStringLiteral("Honnan")}},
        {{QString(), QString()}, {QStringLiteral("Hova:"), QStringLiteral("Hova")}},
        {{QStringLiteral("Fogy.liter:"), QStringLiteral("FogyLiter")},
         {QStringLiteral("Költség:"), QStringLiteral("FogyKöltség"), QStringLiteral(".-"), true}},
    };
    // The title totals the legs it prints.
    const QString title = QStringLiteral("ÖSSZESEN Km: ") + formatNumber(distance) + QStringLiteral("   Fogy.(L): ") +
                          formatNumber(litres) + QStringLiteral("   Költség: ") + formatNumber(cost) +
                          QStringLiteral(".-");
    // The callback holds command by reference, so it has to run before this method returns. It
    // logs the print only if the report's data was opened, then empties the working table, which
    // the preview needs until then.
    ui::DataReportOptions options;
    options.afterPreview = [this, &command] {
        if (!isLoaded())
            return;
        if (command.isOpen()) {
            LogEntry entry;
            entry.action = QStringLiteral("Útnyt. lekérdezés nyomtatása");
            entry.formName = QStringLiteral("LekerdezesFormX");
            entry.key = Value::int32(0);
            entry.source = releaseSourceTag();
            entry.beepOnFailure = true;
            LogActivity(ui().RegisztData->dataSource(), entry);
        }
        ClearDetailsTable();
    };
    ui::ShowDataReport(command, layout, title, options);
}

void LekerdezesFormX::exitCommand() {
    // Several paths can ask for closing, among them a reset that finds no trips, so a second call
    // on a released window must do nothing.
    if (!m_ui)
        return;
    // Has to come while the data sources are still open, as it works through NyomtatData. When
    // storeBeforeLeaving refuses below, the window stays open with its sources intact.
    ClearDetailsTable();
    clearExitOnClose();
    if (!storeBeforeLeaving())
        return;
    closeAllDataSources();
    unload();
}

} // namespace vantor::mileage
