#pragma once

#include <functional>
#include <optional>
#include <string>

#include "Zentrovia/monitor/MonitorSettings.h"
#include "Zentrovia/monitor/SensorChannel.h"

// One sampling tick: reads each slot's channel once, hands the reading with the tick's time text to the
// slot's graph and appends the readings to the history log when logging is on.
class SensorSampler {
public:
    using SlotFeed = std::function<void(int slot, int value, const std::string& time)>;

    // Returns the tick's record (channels not in a slot hold 0). A message box shown by a reading runs its
    // own event loop, in which the timer keeps firing; a tick that comes due while one is still running is
    // skipped and returns nothing, so boxes never stack up.
    std::optional<SampleRecord> SampleSensors(const MonitorSettings& settings, const SlotFeed& feed);

private:
    bool sampling_ = false;
};
