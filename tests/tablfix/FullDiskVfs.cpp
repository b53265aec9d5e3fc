/*
 * Puts a layer over SQLite's default VFS that can refuse writes and run a hook at an unlock. The
 * constructor makes the layer the default, so files opened through the default from then on get a
 * LimitedFile, whose method table passes calls to the real file placed behind it. The settings sit
 * in globals because the engine calls plain function pointers. Only one instance may live at a
 * time: a second would take this layer for the real one and call itself without end.
 */
#include "FullDiskVfs.h"

#include <sqlite3.h>

#include <cstring>
#include <string>
#include <utility>

namespace tablfix::test {

namespace {

// The file handed to the engine: our methods in front, the real file right behind.
struct LimitedFile {
    // Must stay first: the engine knows the file only by a pointer to this member, and limitedFile
    // casts it back.
    sqlite3_file base;
    bool limited;
    const char* name; // the engine keeps it until the file is closed
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

sqlite3_vfs* g_real = nullptr;
sqlite3_vfs g_vfs;
sqlite3_io_methods g_methods;
std::string g_suffix;
sqlite3_int64 g_capacity = 0;
bool g_refused = false;
std::string g_watchedSuffix;
std::function<void()> g_unlocked;

// An empty suffix matches nothing, so it limits no file.
bool endsWith(const std::string& path, const std::string& suffix) {
    return !suffix.empty() && path.size() >= suffix.size() &&
           path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0;
}

LimitedFile* limitedFile(sqlite3_file* file) {
    return reinterpret_cast<LimitedFile*>(file);
}

int writeLimited(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
    LimitedFile* f = limitedFile(file);
    // With a capacity of 8192, 4096 bytes at offset 4096 end at 8192 and pass; at offset 8192 they
    // would end at 12288, and none of them is written.
    if (f->limited && offset + amount > g_capacity) {
        g_refused = true;
        return SQLITE_FULL;
    }
    return f->real()->pMethods->xWrite(f->real(), data, amount, offset);
}

int openLimited(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags,
                int* outFlags) {
    LimitedFile* f = limitedFile(file);
    f->base.pMethods = nullptr;
    const int rc = g_real->xOpen(g_real, name, f->real(), flags, outFlags);
    if (rc != SQLITE_OK)
        return rc;
    // Temporary files can come without a name; the empty path keeps them unlimited.
    const std::string path = name ? name : "";
    f->limited = endsWith(path, g_suffix);
    f->name = name;
    // Every method but the write goes straight to the real file.
    const sqlite3_io_methods* real = f->real()->pMethods;
    g_methods = *real;
    g_methods.xClose = [](sqlite3_file* file) {
        sqlite3_file* inner = limitedFile(file)->real();
        return inner->pMethods->xClose(inner);
    };
// Looks the method up in the real file's own table at call time, so open files can share
// g_methods.
#define FORWARD(method, ...)                                                                     \
    [](sqlite3_file* file, auto... args) {                                                       \
        sqlite3_file* inner = limitedFile(file)->real();                                         \
        return inner->pMethods->method(inner, args...);                                          \
    }
    g_methods.xRead = FORWARD(xRead);
    g_methods.xTruncate = FORWARD(xTruncate);
    g_methods.xSync = FORWARD(xSync);
    g_methods.xFileSize = FORWARD(xFileSize);
    g_methods.xLock = FORWARD(xLock);
    g_methods.xUnlock = [](sqlite3_file* file, int level) {
        sqlite3_file* inner = limitedFile(file)->real();
        const int rc = inner->pMethods->xUnlock(inner, level);
        const char* name = limitedFile(file)->name;
        // The hook is emptied before it runs, so an unlock it causes itself can't start it again.
        if (level == SQLITE_LOCK_NONE && g_unlocked && name && endsWith(name, g_watchedSuffix))
            std::exchange(g_unlocked, nullptr)();
        return rc;
    };
    g_methods.xCheckReservedLock = FORWARD(xCheckReservedLock);
    g_methods.xFileControl = FORWARD(xFileControl);
    g_methods.xSectorSize = FORWARD(xSectorSize);
    g_methods.xDeviceCharacteristics = FORWARD(xDeviceCharacteristics);
#undef FORWARD
    // Shared memory and memory maps are for WAL and mmap, which the program does not use.
    g_methods.iVersion = 1;
    g_methods.xWrite = writeLimited;
    f->base.pMethods = &g_methods;
    return SQLITE_OK;
}

} // namespace

FullDiskVfs::FullDiskVfs(const QString& suffix, long long capacity) {
    g_real = sqlite3_vfs_find(nullptr);
    g_suffix = suffix.toStdString();
    g_capacity = capacity;
    g_refused = false;
    g_vfs = *g_real;
    g_vfs.zName = "vantor-full-disk";
    // The engine allocates this many bytes per file: our struct, then the real VFS's own.
    g_vfs.szOsFile = static_cast<int>(sizeof(LimitedFile)) + g_real->szOsFile;
    g_vfs.xOpen = openLimited;
    sqlite3_vfs_register(&g_vfs, 1);
}

FullDiskVfs::~FullDiskVfs() {
    g_watchedSuffix.clear();
    // Drops a hook that never ran, with whatever it captured.
    g_unlocked = nullptr;
    sqlite3_vfs_unregister(&g_vfs);
    sqlite3_vfs_register(g_real, 1);
}

bool FullDiskVfs::refused() const {
    return g_refused;
}

void FullDiskVfs::onceUnlocked(const QString& suffix, std::function<void()> hook) {
    g_watchedSuffix = suffix.toStdString();
    g_unlocked = std::move(hook);
}

} // namespace tablfix::test
