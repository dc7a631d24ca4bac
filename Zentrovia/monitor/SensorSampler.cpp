#include "Zentrovia/monitor/SensorSampler.h"

#include "Zentrovia/monitor/HistoryLog.h"
#include "Zentrovia/monitor/SensorReading.h"
#include "Zentrovia/monitor/TickTimeTexts.h"
#include "platform/UserFiles.h"

namespace {

class ScopedFlag {
public:
    explicit ScopedFlag(bool& flag) : flag_(flag) { flag_ = true; }
    ~ScopedFlag() { flag_ = false; }
    ScopedFlag(const ScopedFlag&) = delete;
    ScopedFlag& operator=(const ScopedFlag&) = delete;

private:
    bool& flag_;
};

}  // namespace

std::optional<SampleRecord> SensorSampler::SampleSensors(const MonitorSettings& settings,
                                                         const SlotFeed& feed) {
    if (sampling_) return std::nullopt;
    ScopedFlag running(sampling_);

    const TickTimeTexts times = CurrentTickTimes();
    SampleRecord record{};
    for (int slot = 0; slot < kGraphSlotCount; ++slot) {
        const SensorChannel channel = settings.graphSlots[slot].channel;
        const int value = ReadSensorChannel(channel);
        record[ChannelIndex(channel)] = value;
        feed(slot, value, times.graphTime);
    }
    if (settings.logToFile)
        AppendLogRecord(platform::UserFilePath(platform::UserFileKind::State, settings.logFilePath),
                        times.dateTime, record);
    return record;
}
