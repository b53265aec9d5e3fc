#pragma once

#include "RepairRun.h"

#include "db/EngineFiles.h"

#include <QString>

namespace tablfix {

// A file the run made and then hands to the database engine by its name (the fresh file, a
// saved copy). While the object lives, the engine of this process opens that name only as that
// very file: never through a symbolic link and never as another file put under the name since.
// The engine must be given the path without links in it (the held folder's path, then the name)
// and be told to refuse links (SQLITE_OPEN_NOFOLLOW), or it would follow them before it opens
// the file.
class PinnedFile {
public:
    PinnedFile(const QString& path, FileId id) : m_pin(path, id.device, id.inode) {}

private:
    vantor::db::PinnedName m_pin;
};

} // namespace tablfix
