#pragma once

#include "core/FolderLock.h"

#include <QString>

namespace vantor::shell {

// Registers the windows of the shell in the WindowRegistry under their class names.
void registerShellWindows();

// Takes the data folder's lock shared for the run. False, after telling the user through the
// seam, when the refresh tool holds it (the folder is being maintained). A lock that cannot
// be taken for another reason (no lock file can be made) lets the program run without it.
bool takeDataFolderLock(FolderLock& lock, const QString& folder);

// Tells the user, through the seam, of the names beside the folder's database files (journal,
// write-ahead log) where something other than a plain file stands: the engine refuses them and
// so does not use those files. Says nothing when there is none.
void tellEngineNamesNotFiles(const QString& folder);

// The program: with the windows registered (registerProgramWindows), the current directory's
// lock held shared and the main window run until the program ends. Returns the exit code.
int runProgram();

} // namespace vantor::shell
