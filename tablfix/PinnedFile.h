#pragma once

#include "RepairRun.h"

#include <QString>

namespace tablfix {

// A file the run made and then hands to the database engine by its name (the fresh file, a
// saved copy). While the object lives, the engine of this process opens that name only as that
// very file: never through a symbolic link and never as another file put under the name since;
// the names of its journal are not opened through a link either. The engine must be given the
// path without links in it (QFileInfo::canonicalFilePath of the folder, then the name) and be
// told to refuse links (SQLITE_OPEN_NOFOLLOW), or it would follow them before it opens the file.
class PinnedFile {
public:
    PinnedFile(const QString& path, FileId id);
    ~PinnedFile();
    PinnedFile(const PinnedFile&) = delete;
    PinnedFile& operator=(const PinnedFile&) = delete;

private:
    QByteArray m_path;
};

} // namespace tablfix
