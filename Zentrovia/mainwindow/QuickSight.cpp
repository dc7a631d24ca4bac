#include "Zentrovia/mainwindow/QuickSight.h"

#include <array>

#include "Zentrovia/fan/FanReadAlert.h"

namespace {

struct QuickSightChoice {
    ReadingChannel channel;
    int scaleMax;
};

// By selector.
constexpr std::array<QuickSightChoice, 6> kChoices = {{
    {ReadingChannel::GpuClock, 4000},
    {ReadingChannel::MemoryClock, 4000},
    {ReadingChannel::FanLevel, 100},
    {ReadingChannel::GpuUsage, 100},
    {ReadingChannel::PowerTarget, 100},
    {ReadingChannel::GpuVoltage, 2500},
}};

const QuickSightChoice* ChoiceOf(int selector) {
    if (selector < 0 || selector >= static_cast<int>(kChoices.size())) return nullptr;
    return &kChoices[static_cast<std::size_t>(selector)];
}

}  // namespace

std::optional<int> QuickSightMaximum(int selector) {
    const QuickSightChoice* choice = ChoiceOf(selector);
    if (choice == nullptr) return std::nullopt;
    return choice->scaleMax;
}

std::optional<int> ReadQuickSight(int selector) {
    const QuickSightChoice* choice = ChoiceOf(selector);
    if (choice == nullptr) return std::nullopt;
    return ReadForDisplay(choice->channel);
}
