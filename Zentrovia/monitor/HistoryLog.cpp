#include "Zentrovia/monitor/HistoryLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace {

constexpr std::size_t kDateTimeWidth = 20;
constexpr std::string_view kTitle = "Zentrovia(Vantorel) -- Hardware monitoring logFile";
constexpr std::string_view kHeadingSeparator = "        ";

std::string ColumnHeadings() {
    std::string line;
    for (std::size_t index = 0; index < kSensorChannelCount; ++index) {
        if (index > 0) line += kHeadingSeparator;
        line += ChannelInfo(ChannelAt(index)).logHeading;
    }
    return line;
}

void AppendAscii(std::u16string& line, std::string_view text) {
    for (char c : text) line += static_cast<char16_t>(static_cast<unsigned char>(c));
}

void PadTo(std::u16string& line, std::size_t column) {
    if (line.size() < column) line.append(column - line.size(), u' ');
}

std::u16string DatePrefix(std::string_view dateTime) {
    std::u16string line;
    AppendAscii(line, dateTime);
    PadTo(line, kDateTimeWidth);
    return line;
}

std::string LittleEndianBytes(const std::u16string& text) {
    std::string bytes;
    bytes.reserve(text.size() * 2);
    for (char16_t unit : text) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

bool WriteAll(int fd, const std::string& bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        written += static_cast<std::size_t>(n);
    }
    return true;
}

// Every character is two bytes, so a record cut short (a full disk) would shift every later line by one
// byte; a record that cannot be written whole is taken back.
void AppendWholeOrNothing(int fd, const std::string& bytes) {
    off_t start = ::lseek(fd, 0, SEEK_END);
    if (start < 0) return;
    if (!WriteAll(fd, bytes) && ::ftruncate(fd, start) != 0) {
        // Nothing is left to try; the record is skipped like one whose file cannot be opened.
    }
}

}  // namespace

int LogColumnOf(SensorChannel channel) {
    static const std::array<int, kSensorChannelCount> columns = [] {
        std::array<int, kSensorChannelCount> result{};
        int column = kDateTimeWidth;
        for (std::size_t index = 0; index < kSensorChannelCount; ++index) {
            result[index] = column;
            column +=
                static_cast<int>(ChannelInfo(ChannelAt(index)).logHeading.size() + kHeadingSeparator.size());
        }
        return result;
    }();
    return columns[ChannelIndex(channel)];
}

std::u16string LogHeadingLines(std::string_view dateTime) {
    std::u16string lines = DatePrefix(dateTime);
    AppendAscii(lines, kTitle);
    lines += u"\r\n";
    lines += DatePrefix(dateTime);
    AppendAscii(lines, ColumnHeadings());
    lines += u"\r\n";
    return lines;
}

std::u16string LogRecordLine(std::string_view dateTime, const SampleRecord& record) {
    std::u16string line = DatePrefix(dateTime);
    for (std::size_t index = 0; index < kSensorChannelCount; ++index) {
        if (record[index] == 0) continue;
        PadTo(line, static_cast<std::size_t>(LogColumnOf(ChannelAt(index))));
        AppendAscii(line, std::to_string(record[index]));
    }
    line += u"\r\n";
    return line;
}

void AppendLogRecord(const std::string& path, std::string_view dateTime, const SampleRecord& record) {
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return;
    struct stat status {};
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
        std::u16string text = status.st_size == 0 ? LogHeadingLines(dateTime) : std::u16string();
        text += LogRecordLine(dateTime, record);
        AppendWholeOrNothing(fd, LittleEndianBytes(text));
    }
    ::close(fd);
}
