#include "service/protocol/TuneProtocol.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

namespace tune {

namespace {

struct OperationWord {
    Operation operation;
    const char* word;
    const char* qualifier;  // the word after the GPU, or null
    std::int64_t minimum;
    std::int64_t maximum;
};

constexpr std::int64_t kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();

// Every request but Hello: the word, the qualifier, and the value's range.
constexpr OperationWord kOperations[] = {
    {Operation::GraphicsClockOffset, "clock", "graphics", kInt32Min, kInt32Max},
    {Operation::MemoryClockOffset, "clock", "memory", kInt32Min, kInt32Max},
    {Operation::BaseVoltageDelta, "voltage", "base", kInt32Min, kInt32Max},
    {Operation::OverVoltageDelta, "voltage", "over", kInt32Min, kInt32Max},
    {Operation::PowerTarget, "power", nullptr, 0, std::numeric_limits<std::uint32_t>::max()},
    {Operation::TemperatureTarget, "temperature", nullptr, kInt32Min, kInt32Max},
    {Operation::FanLevel, "fan", nullptr, 0, 100},
    {Operation::FanAuto, "fan-auto", nullptr, 0, 0},
    {Operation::Reset, "reset", nullptr, 0, 0},
};

bool HasValue(Operation operation) {
    return operation != Operation::FanAuto && operation != Operation::Reset;
}

const OperationWord& WordOf(Operation operation) {
    for (const OperationWord& word : kOperations) {
        if (word.operation == operation) return word;
    }
    return kOperations[0];
}

// Words split at single spaces; an empty word (two spaces, a leading or trailing one) makes the line invalid.
std::optional<std::vector<std::string_view>> Words(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t start = 0;
    while (true) {
        std::size_t space = line.find(' ', start);
        std::string_view word = line.substr(start, space == std::string_view::npos ? space : space - start);
        if (word.empty()) return std::nullopt;
        words.push_back(word);
        if (space == std::string_view::npos) return words;
        start = space + 1;
    }
}

std::optional<std::int64_t> Decimal(std::string_view text, std::int64_t minimum, std::int64_t maximum) {
    if (text.empty() || text.front() == '+') return std::nullopt;
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (value < minimum || value > maximum) return std::nullopt;
    return value;
}

std::optional<std::uint32_t> Hex(std::string_view text, std::size_t minDigits, std::size_t maxDigits,
                                 std::uint32_t maximum) {
    if (text.size() < minDigits || text.size() > maxDigits) return std::nullopt;
    std::uint32_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (error != std::errc() || end != text.data() + text.size() || value > maximum) return std::nullopt;
    return value;
}

bool PrintableAscii(std::string_view line) {
    for (char c : line) {
        if (c < 0x20 || c > 0x7E) return false;
    }
    return true;
}

std::optional<Request> ParseWords(const std::vector<std::string_view>& words) {
    if (words[0] == "hello") {
        if (words.size() != 2) return std::nullopt;
        std::optional<std::int64_t> version = Decimal(words[1], 1, 999999);
        if (!version) return std::nullopt;
        return Request{Operation::Hello, {}, *version, false};
    }
    for (const OperationWord& word : kOperations) {
        if (words[0] != word.word) continue;
        std::size_t at = 1;
        if (words.size() < 2) return std::nullopt;
        std::optional<PciAddress> gpu = ParsePciAddress(words[at++]);
        if (!gpu) return std::nullopt;
        if (word.qualifier != nullptr && (at >= words.size() || words[at++] != word.qualifier)) continue;
        Request request{word.operation, *gpu, 0, false};
        if (HasValue(word.operation)) {
            if (at >= words.size()) return std::nullopt;
            std::optional<std::int64_t> value = Decimal(words[at++], word.minimum, word.maximum);
            if (!value) return std::nullopt;
            request.value = *value;
        }
        if (word.operation == Operation::TemperatureTarget) {
            if (at >= words.size() || (words[at] != "0" && words[at] != "1")) return std::nullopt;
            request.flag = words[at++] == "1";
        }
        if (word.operation == Operation::FanLevel && at < words.size() && words[at] == "hold") {
            request.flag = true;
            ++at;
        }
        if (at != words.size()) return std::nullopt;
        return request;
    }
    return std::nullopt;
}

}  // namespace

std::string FormatPciAddress(const PciAddress& address) {
    char text[32];
    std::snprintf(text, sizeof text, "%04x:%02x:%02x.%x", address.domain, address.bus, address.device,
                  address.function);
    return text;
}

// Domain of 4 to 8 hexadecimal digits, bus and device of 2, function of 1, as the kernel writes them.
std::optional<PciAddress> ParsePciAddress(std::string_view text) {
    std::size_t first = text.find(':');
    std::size_t second = first == std::string_view::npos ? first : text.find(':', first + 1);
    std::size_t dot = second == std::string_view::npos ? second : text.find('.', second + 1);
    if (dot == std::string_view::npos) return std::nullopt;
    auto domain = Hex(text.substr(0, first), 4, 8, 0xFFFFFFFF);
    auto bus = Hex(text.substr(first + 1, second - first - 1), 2, 2, 0xFF);
    auto device = Hex(text.substr(second + 1, dot - second - 1), 2, 2, 0x1F);
    auto function = Hex(text.substr(dot + 1), 1, 1, 7);
    if (!domain || !bus || !device || !function) return std::nullopt;
    return PciAddress{*domain, *bus, *device, *function};
}

std::optional<Request> ParseRequest(std::string_view line) {
    if (line.empty() || line.size() >= kMaxLineBytes || !PrintableAscii(line)) return std::nullopt;
    std::optional<std::vector<std::string_view>> words = Words(line);
    if (!words) return std::nullopt;
    return ParseWords(*words);
}

std::string FormatRequest(const Request& request) {
    if (request.operation == Operation::Hello) return "hello " + std::to_string(request.value) + "\n";
    const OperationWord& word = WordOf(request.operation);
    std::string line = std::string(word.word) + " " + FormatPciAddress(request.gpu);
    if (word.qualifier != nullptr) line += std::string(" ") + word.qualifier;
    if (HasValue(request.operation)) line += " " + std::to_string(request.value);
    if (request.operation == Operation::TemperatureTarget) line += request.flag ? " 1" : " 0";
    if (request.operation == Operation::FanLevel && request.flag) line += " hold";
    return line + "\n";
}

std::optional<Answer> ParseAnswer(std::string_view line) {
    if (line.size() >= kMaxLineBytes || !PrintableAscii(line)) return std::nullopt;
    if (line == "ok") return Answer{};
    std::size_t space = line.find(' ');
    if (space == std::string_view::npos || space + 1 == line.size()) return std::nullopt;
    std::string_view kind = line.substr(0, space);
    std::string_view rest = line.substr(space + 1);
    if (kind == "driver") {
        std::optional<std::int64_t> status = Decimal(rest, kInt32Min, kInt32Max);
        if (!status) return std::nullopt;
        return Answer{AnswerKind::Driver, static_cast<int>(*status), {}};
    }
    if (kind == "denied") return Answer{AnswerKind::Denied, 0, std::string(rest)};
    if (kind == "error") return Answer{AnswerKind::Error, 0, std::string(rest)};
    return std::nullopt;
}

std::string FormatAnswer(const Answer& answer) {
    switch (answer.kind) {
        case AnswerKind::Ok: return "ok\n";
        case AnswerKind::Driver: return "driver " + std::to_string(answer.status) + "\n";
        case AnswerKind::Denied:
        case AnswerKind::Error: {
            std::string line = answer.kind == AnswerKind::Denied ? "denied " : "error ";
            for (char c : answer.reason.empty() ? std::string("no reason given") : answer.reason) {
                line += c >= 0x20 && c <= 0x7E ? c : '?';
            }
            if (line.size() > kMaxLineBytes - 1) line.resize(kMaxLineBytes - 1);
            return line + "\n";
        }
    }
    return "error unknown answer\n";
}

std::string VersionMismatch(int serviceVersion, int clientVersion) {
    return "zentroviad speaks tuning protocol " + std::to_string(serviceVersion) + " and this program " +
           std::to_string(clientVersion) + ": install the same Zentrovia release of both";
}

std::string SocketPath() {
    const char* path = std::getenv(kSocketVariable);
    return path != nullptr && *path != '\0' ? path : kDefaultSocketPath;
}

}  // namespace tune
