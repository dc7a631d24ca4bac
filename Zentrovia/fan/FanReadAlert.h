#pragma once

// What the user sees of a failed fan-state read. The GPU layer only reports the read's result; the readouts
// and graphs that read the fan decide here, with one rule for the whole program: one message box per failure
// episode. The first failure that has a message shows it; while it is open, and after it is dismissed, no
// reader shows another until a fan read has succeeded again. Periodic readers carry on (with 0) meanwhile.

#include <optional>

#include "gpu/GpuResult.h"
#include "gpu/ReadingChannels.h"
#include "platform/MessageBox.h"

// The box a failed read asks for: -101, -10, -5 and -1 have one each; other failures pass silently.
std::optional<platform::MessageBoxRequest> FanReadFailureMessage(const GpuResult& result);

// Ends the episode on success; shows the failure's message when it has one and no episode is running.
void ReportFanRead(const GpuResult& result);

// Reads a channel for a readout or a graph; a fan channel's result goes through ReportFanRead.
int ReadForDisplay(ReadingChannel channel);

// Tests: no episode running, as at program start.
void ResetFanReadEpisode();
