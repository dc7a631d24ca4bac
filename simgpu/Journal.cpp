#include "simgpu/Journal.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace simgpu {

JournalLine& JournalLine::AddHex(const std::string& key, std::uint32_t value) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%X", value);
    values_ += ' ' + key + '=' + hex;
    return *this;
}

void AppendToJournal(const std::string& path, const std::string& line) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        std::fprintf(stderr, "simgpu: cannot open %s\n", path.c_str());
        return;
    }
    if (::write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
        std::fprintf(stderr, "simgpu: cannot append to %s\n", path.c_str());
    }
    ::close(fd);
}

}  // namespace simgpu
