#pragma once

// What front ends need of the path a setting takes when the driver refuses it for want of rights: the
// real-card bridge then sends it to zentroviad, which addresses GPUs by their PCI address.

#include <functional>
#include <string>

#include "gpu/DriverInterface.h"
#include "gpu/GpuResult.h"
#include "service/protocol/TuneProtocol.h"

// The GPU's PCI address: the whole address from the bridge; from another driver its bus, on domain 0, device
// 0, function 0. kNoImplementation when the driver tells neither.
GpuResult ReadGpuPciAddress(driver::PhysicalGpuHandle gpu, tune::PciAddress& address);

// Asks that fan levels this process sets from now on stay after it ends, however it ends (zentroviactl's
// "--hold"). A driver that this process sets directly keeps a level anyway, so this succeeds there too.
GpuResult HoldFanLevelAfterExit();

// Why the last setting that the driver refused to this user was not made through zentroviad either (the
// service is not running, or does not allow this user): one sentence for the user; empty when no setting was
// refused that way.
std::string TuningRefusalReason();

// Called (on the thread of the refused set) each time the driver refuses a setting to this user and the
// service did not make it either; an empty function stops the calls. The tuning program shows its one message
// from here.
void SetTuningRefusalObserver(std::function<void()> observer);

namespace gpu {
// The control operations pass each set's status through here; it is returned unchanged.
int NoteSetStatus(int status);
}  // namespace gpu
