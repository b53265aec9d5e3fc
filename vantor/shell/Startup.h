#pragma once

#include "recordset/DataSource.h"

#include <QDate>

namespace vantor::shell {

// The data sources the main window's start-up reads; `betarol` is the record-keeper
// window's data source over Bettorzs, reached without showing that window.
struct StartupSources {
    DataSource& parameterData;      // VizsgaFigyelmeztetoNap of Torzsek.nlb
    DataSource& egyebParameterData; // Egyebek of parameter.nlb
    DataSource& pathData;           // Path of parameter.nlb
    DataSource& mennyEgysData;      // the default units of parameter.nlb
    DataSource& jarmuData;          // the vehicles of Vantor.nlb
    DataSource* betarol;            // Bettorzs of Torzsek.nlb
};

// What the start-up asks of the main window's controls.
class StartupView {
public:
    virtual ~StartupView() = default;
    // The hidden working date.
    virtual void setWorkingDate(const QDate& date) = 0;
    // Shows (and refreshes) or hides the warning list.
    virtual void showWarningList(bool visible) = 0;
};

// The record sources the start-up gives the vehicle data source.
QString warningQuery(const QString& prefix, const QDate& cutOff);

// The start-up of every activation of the main window: the database-folder check, the
// settings loaded into the program-wide values, the four due-date warnings with the marks
// they set, and the warning list. False when the folder holds no databases (after the
// notice); every other failure is passed over as the start-up's rules say.
bool runStartup(StartupSources& sources, StartupView& view, const QDate& today);

// Marks every vehicle of the vehicle data source's set as warned, row by row; each row is
// stored by the move that leaves it. Stops at the first row that cannot be stored.
Status FlagWarnedVehicles(DataSource& jarmuData);

} // namespace vantor::shell
