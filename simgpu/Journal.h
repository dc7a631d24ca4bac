#pragma once

#include <cstdint>
#include <string>

namespace simgpu {

// One line of simgpu.journal: "<call> <gpu> <status> key=value ...".
class JournalLine {
public:
    JournalLine(const char* call, int gpu) : text_(std::string(call) + ' ' + std::to_string(gpu)) {}

    JournalLine& Add(const std::string& key, std::int64_t value) {
        values_ += ' ' + key + '=' + std::to_string(value);
        return *this;
    }
    JournalLine& AddHex(const std::string& key, std::uint32_t value);

    std::string Finish(int status) const { return text_ + ' ' + std::to_string(status) + values_ + '\n'; }

private:
    std::string text_;
    std::string values_;
};

// Appends `line` with one write, so lines of two processes never interleave.
void AppendToJournal(const std::string& path, const std::string& line);

}  // namespace simgpu
