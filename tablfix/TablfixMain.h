#pragma once

#include "RepairRun.h"

#include <QString>
#include <QStringList>

namespace tablfix {

// The argument text: what follows the program's name on its command line.
QString argumentText(const QStringList& arguments);

// True when the argument text, whole and without regard to case, is "/s".
bool isSilentSwitch(const QString& argumentText);

// The program's exit status for a run started by "/s": 0 when everything was copied.
int exitStatus(const RunReport& report);

// The start routine: with "/s" runs once at once in the shown window and returns the exit
// status when the window has closed; otherwise shows the window and runs the event loop
// until the user closes it. arguments are the program's, its own name first.
int Main(const QStringList& arguments, const RepairSettings& settings = RepairSettings());

} // namespace tablfix
