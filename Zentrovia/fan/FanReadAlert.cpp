#include "Zentrovia/fan/FanReadAlert.h"

namespace {

constexpr const char* kFanReadCaption = "NVAPI信息";

struct FailureMessage {
    int code;
    const char* text;
    platform::MessageIcon icon;
};

constexpr FailureMessage kFailureMessages[] = {
    {driver::kExpectedPhysicalGpuHandle, " GPU物理地址无效.", platform::MessageIcon::Error},
    {driver::kHandleInvalidated, "Handle passed has been invalidated .", platform::MessageIcon::Error},
    {driver::kInvalidArgument, "程序参数错误.", platform::MessageIcon::Information},
    {driver::kError, "NVAPI读取GPU温度失败: ", platform::MessageIcon::Error},
};

// Set when an episode's box is shown (before it opens, so readers inside its event loop see it).
bool episodeReported = false;

}  // namespace

std::optional<platform::MessageBoxRequest> FanReadFailureMessage(const GpuResult& result) {
    for (const FailureMessage& message : kFailureMessages) {
        if (message.code != result.code) continue;
        platform::MessageBoxRequest request;
        request.text = message.text;
        request.caption = kFanReadCaption;
        request.icon = message.icon;
        request.buttons = platform::MessageButtons::Ok;
        return request;
    }
    return std::nullopt;
}

void ReportFanRead(const GpuResult& result) {
    if (result.ok()) {
        episodeReported = false;
        return;
    }
    if (episodeReported) return;
    const std::optional<platform::MessageBoxRequest> message = FanReadFailureMessage(result);
    if (!message) return;
    episodeReported = true;
    platform::ShowMessageBox(*message);
}

int ReadForDisplay(ReadingChannel channel) {
    const Reading<int> reading = ReadChannel(channel);
    if (ReadsFanState(channel)) ReportFanRead(reading.result);
    return reading.value;
}

void ResetFanReadEpisode() { episodeReported = false; }
