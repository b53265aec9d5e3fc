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

// Readies a run for its data folder before anything in it is opened. When root runs Tablfix in
// a folder that another user owns, the run is that user's: the templates are opened first
// (into settings.templates), then the process becomes the folder's owner for good, with the
// groups of the owner's account (the folder's group alone when the owner has none), so that
// the run can do nothing in the folder that its owner could not. Root's run in a folder of
// root's that other users may write into, or that lies in such a folder, is refused; otherwise
// it works by the folder's path without links. Returns why the run may not start; empty when it
// may.
QString prepareToRun(RepairSettings& settings, const QStringList& files = DatabaseFiles());

// The start routine: with "/s" runs once at once in the shown window and returns the exit
// status when the window has closed; otherwise shows the window and runs the event loop
// until the user closes it. Either way prepareToRun comes first; a run it refuses is told and
// ends the program. arguments are the program's, its own name first.
int Main(const QStringList& arguments, const RepairSettings& given = RepairSettings());

} // namespace tablfix
