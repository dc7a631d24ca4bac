#include "platform/Clock.h"

namespace platform {

namespace {

std::function<std::time_t()>& CurrentSource() {
    static std::function<std::time_t()> source;
    return source;
}

}  // namespace

std::time_t CurrentTime() {
    if (auto& source = CurrentSource()) return source();
    return std::time(nullptr);
}

void SetClockSource(std::function<std::time_t()> source) { CurrentSource() = std::move(source); }

std::optional<std::tm> LocalTimeOf(std::time_t time) {
    std::tm local{};
    if (localtime_r(&time, &local) == nullptr) return std::nullopt;
    return local;
}

}  // namespace platform
