#pragma once

// The one protocol between zentroviad and its front ends (the tuning program's bridge, zentroviactl): one
// request per line, one answer per line, plain text that reads well in socat or a log. Both ends include this
// header, so the words, the limits and the version live only here.
//
//   client                                   service
//   hello 1                                  hello 1            (or: error <one sentence> and the end)
//   clock 0000:01:00.0 graphics 100          ok                 MHz; "memory" for the memory clock
//   voltage 0000:01:00.0 base 25000          ok                 uV; "over" for the over-voltage
//   power 0000:01:00.0 110                   ok                 percent of the rated power
//   temperature 0000:01:00.0 21248 1         ok                 1/256 degC and the policy flag (0 or 1)
//   fan 0000:01:00.0 63 [hold]               ok                 percent; "hold" keeps it after the end
//   fan-auto 0000:01:00.0                    ok                 the driver's automatic control again
//   reset 0000:01:00.0                       ok                 clock offsets, power and fan to defaults
//
// An answer is "ok", "driver <status>" (the driver, or the limits it reports, refused the value: the driver's
// status), "denied <reason>" (this client may not tune) or "error <reason>" (a line that is not a request, an
// unknown GPU, a busy service).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tune {

inline constexpr int kProtocolVersion = 1;
inline constexpr std::size_t kMaxLineBytes = 256;  // a line, its end included
inline constexpr const char* kDefaultSocketPath = "/run/zentrovia/tune.sock";
inline constexpr const char* kSocketVariable = "ZENTROVIA_SOCKET";

// A GPU's place on the PCI bus, written domain:bus:device.function ("0000:01:00.0").
struct PciAddress {
    std::uint32_t domain = 0;
    std::uint32_t bus = 0;
    std::uint32_t device = 0;
    std::uint32_t function = 0;
    bool operator==(const PciAddress&) const = default;
};
std::string FormatPciAddress(const PciAddress& address);
std::optional<PciAddress> ParsePciAddress(std::string_view text);

enum class Operation {
    Hello,
    GraphicsClockOffset,  // MHz
    MemoryClockOffset,    // MHz
    BaseVoltageDelta,     // uV
    OverVoltageDelta,     // uV
    PowerTarget,          // percent
    TemperatureTarget,    // 1/256 degC, with the flag
    FanLevel,             // percent, with hold
    FanAuto,
    Reset,
};

struct Request {
    Operation operation = Operation::Hello;
    PciAddress gpu;          // all but Hello
    std::int64_t value = 0;  // the version for Hello
    bool flag = false;       // the temperature policy flag; "hold" for a fan level
    bool operator==(const Request&) const = default;
};

// One line without its end. Nothing when it is not exactly one request: an unknown word, a missing or extra
// field, a number out of its type's range, bytes that are not printable ASCII, or more than kMaxLineBytes - 1
// bytes.
std::optional<Request> ParseRequest(std::string_view line);
std::string FormatRequest(const Request& request);  // with its line end

enum class AnswerKind { Ok, Driver, Denied, Error };

struct Answer {
    AnswerKind kind = AnswerKind::Ok;
    int status = 0;      // Driver: the driver's status
    std::string reason;  // Denied and Error: one sentence, without a line end
    bool operator==(const Answer&) const = default;
};

std::optional<Answer> ParseAnswer(std::string_view line);
std::string FormatAnswer(const Answer& answer);  // with its line end; a reason is cut to fit one line

// The sentence a front end and a service of different protocol versions both show.
std::string VersionMismatch(int serviceVersion, int clientVersion);

// Where front ends find the service: $ZENTROVIA_SOCKET when set, else the systemd socket.
std::string SocketPath();

}  // namespace tune
