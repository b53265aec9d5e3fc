#pragma once

#include <QString>
#include <QStringList>

namespace vantor {

// The cause of a failed system call in the user's words, followed by the system's own text:
// "nincs elég hely a lemezen (No space left on device)".
QString systemErrorText(int errorNumber);

// The names in a folder held open by its descriptor, "." and ".." left out, sorted; empty when
// it cannot be read.
QStringList namesInFolder(int folderFd);

// The names of the list equal to fileName without regard to case, the exact one first and the
// others in the list's order.
QStringList namesAlike(const QStringList& names, const QString& fileName);

// The files of a folder whose names equal fileName without regard to case, exact match first
// and the others in name order; empty when the folder holds none.
QStringList filesNamedAlike(const QString& folder, const QString& fileName);

// The message for a folder that holds several files of one name in different cases: no
// program can tell which of them is meant, so neither is used.
QString filesNamedAlikeText(const QString& folder, const QStringList& names);

} // namespace vantor
