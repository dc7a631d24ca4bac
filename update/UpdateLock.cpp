#include "update/UpdateLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

std::unique_ptr<UpdateLock> UpdateLock::Take(const std::filesystem::path& installation) {
    const int descriptor = open(installation.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return nullptr;
    if (flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        close(descriptor);
        return nullptr;
    }
    return std::unique_ptr<UpdateLock>(new UpdateLock(descriptor));
}

UpdateLock::~UpdateLock() { close(descriptor_); }
