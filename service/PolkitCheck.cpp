#include "service/PolkitCheck.h"

#include <systemd/sd-bus.h>

#include <charconv>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>

namespace {

constexpr std::uint64_t kCallTimeoutUs = 5'000'000;

// Field 22 of /proc/<pid>/stat, counted after the command name (which may hold spaces and brackets).
std::optional<std::uint64_t> StartTime(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::size_t close = stat.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    for (int index = 3; index <= 22 && fields >> field; ++index) {
        if (index == 22) {
            std::uint64_t value = 0;
            auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
            if (error != std::errc() || end != field.data() + field.size()) return std::nullopt;
            return value;
        }
    }
    return std::nullopt;
}

struct Bus {
    sd_bus* bus = nullptr;
    sd_bus_message* call = nullptr;
    sd_bus_message* reply = nullptr;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    ~Bus() {
        sd_bus_error_free(&error);
        sd_bus_message_unref(reply);
        sd_bus_message_unref(call);
        sd_bus_flush_close_unref(bus);
    }
};

int AppendSubject(sd_bus_message* call, pid_t pid, uid_t uid, std::uint64_t startTime) {
    int r = sd_bus_message_open_container(call, 'r', "sa{sv}");
    if (r >= 0) r = sd_bus_message_append(call, "s", "unix-process");
    if (r >= 0) r = sd_bus_message_open_container(call, 'a', "{sv}");
    if (r >= 0) r = sd_bus_message_append(call, "{sv}", "pid", "u", static_cast<std::uint32_t>(pid));
    if (r >= 0) r = sd_bus_message_append(call, "{sv}", "start-time", "t", startTime);
    if (r >= 0) r = sd_bus_message_append(call, "{sv}", "uid", "i", static_cast<std::int32_t>(uid));
    if (r >= 0) r = sd_bus_message_close_container(call);
    if (r >= 0) r = sd_bus_message_close_container(call);
    return r;
}

}  // namespace

PolkitAnswer AskPolkit(pid_t pid, uid_t uid) {
    std::optional<std::uint64_t> startTime = StartTime(pid);
    if (!startTime) return {false, "cannot be asked: the client's process is gone"};
    Bus bus;
    int r = sd_bus_open_system(&bus.bus);
    if (r < 0) return {false, std::string("cannot be reached: ") + std::strerror(-r)};
    r = sd_bus_message_new_method_call(bus.bus, &bus.call, "org.freedesktop.PolicyKit1",
                                       "/org/freedesktop/PolicyKit1/Authority",
                                       "org.freedesktop.PolicyKit1.Authority", "CheckAuthorization");
    if (r >= 0) r = AppendSubject(bus.call, pid, uid, *startTime);
    if (r >= 0) r = sd_bus_message_append(bus.call, "s", kTuneAction);
    if (r >= 0) r = sd_bus_message_append(bus.call, "a{ss}", 0);
    if (r >= 0) r = sd_bus_message_append(bus.call, "us", 0u, "");
    if (r < 0) return {false, std::string("cannot be asked: ") + std::strerror(-r)};
    r = sd_bus_call(bus.bus, bus.call, kCallTimeoutUs, &bus.error, &bus.reply);
    if (r < 0) {
        return {false, std::string("cannot be reached: ") +
                           (bus.error.message != nullptr ? bus.error.message : std::strerror(-r))};
    }
    int authorized = 0;
    int challenge = 0;
    r = sd_bus_message_enter_container(bus.reply, 'r', "bba{ss}");
    if (r >= 0) r = sd_bus_message_read(bus.reply, "bb", &authorized, &challenge);
    if (r < 0) return {false, "gave an answer that cannot be read"};
    if (authorized) return {true, {}};
    return {false, challenge ? "would ask for a password, which a service cannot show" : "said no"};
}
