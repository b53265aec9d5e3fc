#pragma once

#include <QString>

#include <functional>

namespace tablfix::test {

// While it lives, the engine writes every file whose name ends with `suffix` as if its disk
// had room for only `capacity` bytes of it: a write beyond fails the way a full disk fails.
// Every other file is written as usual.
class FullDiskVfs {
public:
    FullDiskVfs(const QString& suffix, long long capacity);
    ~FullDiskVfs();
    FullDiskVfs(const FullDiskVfs&) = delete;
    FullDiskVfs& operator=(const FullDiskVfs&) = delete;

    // True once a write was refused.
    bool refused() const;
    // Runs `hook` once, the next time this process gives up its last lock on a file whose name
    // ends with `suffix`, right after the lock is gone.
    void onceUnlocked(const QString& suffix, std::function<void()> hook);
};

} // namespace tablfix::test
