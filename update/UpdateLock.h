#pragma once

#include <filesystem>
#include <memory>

// Held by whoever changes the installation for an update: the updater for its whole run, the recovery at
// start while it works. A second holder is refused, so a program started while the updater downloads or
// installs leaves the updater's files alone. Released when the object goes, or by the kernel when its
// process dies, so a killed holder never blocks the next start.
class UpdateLock {
public:
    // Null when another process holds the lock or the folder cannot be opened.
    static std::unique_ptr<UpdateLock> Take(const std::filesystem::path& installation);
    ~UpdateLock();
    UpdateLock(const UpdateLock&) = delete;
    UpdateLock& operator=(const UpdateLock&) = delete;

private:
    explicit UpdateLock(int descriptor) : descriptor_(descriptor) {}
    int descriptor_;
};
