/*
 * Runs the main window's start-up: checks the folder through the record keeper's set, loads the
 * settings into programValues(), warns of due dates and lists the marked vehicles. The order
 * carries data: the thresholds loaded first decide which warnings run, the warnings mark vehicles
 * in the database, and the list is then queried by that mark. The warnings and the list share one
 * vehicle data source, whose record source is replaced at each step. Only a missing record
 * keeper's set makes runStartup() return false.
 */
#include "Startup.h"

#include "core/Funcs.h"
#include "core/ProgramValues.h"
#include "ui/Seam.h"

#include <cmath>
#include <limits>

namespace vantor::shell {

namespace {

// One due-date check. The days member points to a field of ProgramValues, so a single loop can
// read a different threshold for each entry. The prefix ends with the opening # of a date literal,
// which warningQuery() completes.
struct DueWarning {
    int16_t ProgramValues::*days;
    const char* prefix;
    const char* message;
};

// The insurance green-card warning compares the green-card date.
const DueWarning kDueWarnings[] = {
    {&ProgramValues::MotWarningDays, "select * from jarmuvek where MuszakiVizsgaDatum <= #",
     "Van olyan jármű, aminek a műszaki vizsgája aktuális!"},
    {&ProgramValues::TachoCalibrationWarningDays,
     "select * from jarmuvek where TachográfHitelesités <= #",
     "Van olyan jármű, aminek a tachográf hitelesítése aktuális!"},
    {&ProgramValues::TachoPermitWarningDays, "select * from jarmuvek where TachoOMHEng <= #",
     "Van olyan jármű, aminek a tachográf OMH engedélye lejár!"},
    {&ProgramValues::InsuranceGreenCardWarningDays,
     "select * from jarmuvek where ZoldkartyaDatum <= #",
     "Van olyan jármű, aminek a biztosítási zöldkártyája lejár!"},
};

// Treats a closed set like a missing one, so callers need a single null check.
Recordset* setOf(DataSource& source) {
    Recordset* set = source.recordset();
    return set && set->isOpen() ? set : nullptr;
}

// A threshold field of the last row through NullToZero, or 0 when it does not fit.
template <typename Int>
Int threshold(const Recordset& set, int position) {
    Value value;
    if (!set.field(position, &value).ok())
        return 0;
    const Value number = NullToZero(value);
    // Rounds first and then checks the range of the target type: 12.6 gives 13, and 40000 is kept
    // as int32_t but gives 0 as int16_t. For a day threshold 0 means that runDueWarnings() skips
    // the check.
    const double v = number.isEmpty() ? 0.0 : std::nearbyint(number.asDouble());
    if (v < std::numeric_limits<Int>::min() || v > std::numeric_limits<Int>::max())
        return 0;
    return static_cast<Int>(v);
}

QString textOf(const Recordset& set, const QString& field) {
    Value value;
    if (!set.field(field, &value).ok())
        return QString();
    return NullToText(value).toDisplayText();
}

void loadThresholds(DataSource& parameterData) {
    ProgramValues& values = programValues();
    // Zeroed before the set is looked at, so a missing, empty or unreadable table leaves no
    // threshold from an earlier activation.
    values.MotWarningDays = values.TachoCalibrationWarningDays = values.TachoPermitWarningDays =
        values.InsuranceGreenCardWarningDays = 0;
    values.InspectionWarningKm = values.OilChangeWarningKm = values.MaintenanceLogWarningKm =
        values.DrivetrainOilWarningKm = values.TimingBeltWarningKm = 0;
    Recordset* set = setOf(parameterData);
    if (!set || set->recordCount() == 0 || !set->moveLast().ok())
        return;
    // The fields are read by position, so the column order of the table matters; position 1 is not
    // read here.
    values.MotWarningDays = threshold<int16_t>(*set, 0);
    values.TachoCalibrationWarningDays = threshold<int16_t>(*set, 2);
    values.TachoPermitWarningDays = threshold<int16_t>(*set, 3);
    values.InsuranceGreenCardWarningDays = threshold<int16_t>(*set, 4);
    values.InspectionWarningKm = threshold<int32_t>(*set, 5);
    values.OilChangeWarningKm = threshold<int32_t>(*set, 6);
    values.MaintenanceLogWarningKm = threshold<int32_t>(*set, 7);
    values.DrivetrainOilWarningKm = threshold<int32_t>(*set, 8);
    values.TimingBeltWarningKm = threshold<int32_t>(*set, 9);
}

void runDueWarnings(DataSource& jarmuData, StartupView& view, const QDate& today) {
    // A first query over the whole table: without a single vehicle there is nothing to warn of,
    // and the four checks are skipped.
    jarmuData.setRecordSource(QStringLiteral("select * from jarmuvek"));
    if (!jarmuData.refresh().ok() || !setOf(jarmuData) || jarmuData.recordset()->recordCount() == 0)
        return;
    for (const DueWarning& warning : kDueWarnings) {
        // The member pointer in the entry is applied to the shared values: the first entry reads
        // MotWarningDays. Zero or less switches that check off.
        const int days = programValues().*warning.days;
        if (days <= 0)
            continue;
        const QDate cutOff = today.addDays(-days);
        view.setWorkingDate(cutOff);
        jarmuData.setRecordSource(warningQuery(QString::fromUtf8(warning.prefix), cutOff));
        // A query that fails or finds nothing skips only this warning; the next one still runs.
        if (!jarmuData.refresh().ok() || !setOf(jarmuData) ||
            jarmuData.recordset()->recordCount() == 0)
            continue;
        ui::Seam::current().showNotice(QString::fromUtf8(warning.message),
                                       ui::NoticeIcon::Exclamation, ui::NoticeButtons::Ok,
                                       QStringLiteral("FIGYELEM!"));
        (void)FlagWarnedVehicles(jarmuData);
    }
}

void loadDailyAllowance(DataSource& egyebParameterData) {
    Recordset* set = setOf(egyebParameterData);
    if (!set)
        return;
    // An empty table gets a blank row, so that moveLast() below has a row to stand on. If that
    // cannot be stored, the earlier rate and currency stay.
    if (set->recordCount() == 0 && (!set->addNew().ok() || !set->update().ok()))
        return;
    if (!set->moveLast().ok())
        return;
    Value rate;
    // A null or non-numeric rate keeps the value already in force, unlike the paths, which are
    // cleared before they are read.
    if (set->field(0, &rate).ok() && !rate.isNull()) {
        if (const auto number = rate.toNumber())
            programValues().DailyAllowanceRate = *number;
    }
    Value currency;
    if (set->field(1, &currency).ok())
        programValues().DailyAllowanceCurrency = NullToText(currency).toDisplayText();
}

void loadPaths(DataSource& pathData) {
    ProgramValues& values = programValues();
    values.DokmarPath.clear();
    values.VoltrinPath.clear();
    Recordset* set = setOf(pathData);
    if (!set || set->recordCount() == 0 || !set->moveLast().ok())
        return;
    values.DokmarPath = textOf(*set, QStringLiteral("DokmarPath"));
    values.VoltrinPath = textOf(*set, QStringLiteral("VoltrinPath"));
}

// Goes by the mark stored with the vehicles, not by the notices just shown, so it has to run after
// runDueWarnings(). The data source is left on this query, and the view is told to hide the list
// when the query fails or is empty.
void showWarningList(DataSource& jarmuData, StartupView& view) {
    jarmuData.setRecordSource(
        QStringLiteral("select * from Jarmuvek where Figyelmeztetés = True order by GkFrsz"));
    const bool listed = jarmuData.refresh().ok() && setOf(jarmuData) &&
                        jarmuData.recordset()->recordCount() > 0;
    if (listed)
        (void)jarmuData.recordset()->moveFirst();
    view.showWarningList(listed);
}

// Three outcomes: without an open set the earlier unit stays, an empty table clears it, and
// otherwise the first row supplies it.
void loadDefaultUnit(DataSource& mennyEgysData) {
    Recordset* set = setOf(mennyEgysData);
    if (!set)
        return;
    if (set->recordCount() == 0) {
        programValues().DefaultUnit.clear();
        return;
    }
    if (set->moveFirst().ok())
        programValues().DefaultUnit = textOf(*set, QStringLiteral("MennyiségiEgység"));
}

} // namespace

QString warningQuery(const QString& prefix, const QDate& cutOff) {
    // Writes month/day/year without leading zeros and closes the literal: 5 March 2024 after a
    // prefix ending in "<= #" gives "<= #3/5/2024#".
    return prefix + QStringLiteral("%1/%2/%3#").arg(cutOff.month()).arg(cutOff.day()).arg(cutOff.year());
}

Status FlagWarnedVehicles(DataSource& jarmuData) {
    Recordset* set = setOf(jarmuData);
    if (!set || set->recordCount() == 0)
        return {};
    // Starts from the first row wherever the set stood, so no row is missed. An empty or missing
    // set counts as success.
    if (Status s = set->moveFirst(); !s)
        return s;
    while (!set->eof()) {
        // The mark is only pending at this point; it must be set before moveNext(), which stores
        // it.
        jarmuData.setPendingValue(QStringLiteral("Figyelmeztetés"), Value::text(QStringLiteral("1")));
        if (Status s = set->moveNext(); !s) {
            // The mark that could not be stored is dropped, so that it does not stay pending on
            // the data source after the return. Rows passed before this one have already been
            // stored.
            jarmuData.dropPendingEdit();
            return s;
        }
    }
    return {};
}

bool runStartup(StartupSources& sources, StartupView& view, const QDate& today) {
    view.setWorkingDate(today);
    programValues().HostProductName = QStringLiteral("Vantor");

    // An open set here stands for a folder with databases. The check comes before the settings are
    // read, so a wrong folder leaves the thresholds, paths and unit untouched.
    Recordset* keeper = sources.betarol ? setOf(*sources.betarol) : nullptr;
    if (!keeper) {
        ui::Seam::current().showNotice(
            QStringLiteral("Olyan könyvtárban van, amelyikben nincsenek adatbázisok!"),
            ui::NoticeIcon::Critical, ui::NoticeButtons::Ok,
            QStringLiteral("FIGYELEM! Válasszon másik megbízó adatszolgáltató alkönyvtárat!"));
        return false;
    }
    // An open but empty table is no failure: the operator's name is then empty and the start-up
    // goes on.
    programValues().OperatorName =
        keeper->hasCurrentRow() ? textOf(*keeper, QStringLiteral("UzNev")) : QString();

    // The settings are read afresh at every activation, so that what the parameters window
    // stored takes effect at once; a set that cannot be read is passed over like an empty one.
    for (DataSource* settings : {&sources.parameterData, &sources.egyebParameterData,
                                 &sources.pathData, &sources.mennyEgysData})
        (void)settings->refresh();
    // Must precede runDueWarnings(), which takes its day counts from the program values filled
    // here.
    loadThresholds(sources.parameterData);
    view.setWorkingDate(today);
    runDueWarnings(sources.jarmuData, view, today);
    loadDailyAllowance(sources.egyebParameterData);
    loadPaths(sources.pathData);
    showWarningList(sources.jarmuData, view);
    loadDefaultUnit(sources.mennyEgysData);
    return true;
}

} // namespace vantor::shell
