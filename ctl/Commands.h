#pragma once

// The commands, each on the connected card; each returns the exit status.

#include <string>

#include "ctl/CommandLine.h"
#include "gpu/GpuResult.h"

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;  // a setting was refused, or something needed could not be read
inline constexpr int kExitUsage = 2;

// Writes "zentroviactl: <message>" on standard error; returns `status`.
int Report(const std::string& message, int status = kExitFailed);
// Reports a refused setting, naming it and the driver's status; true when `result` is ok.
bool Accepted(const GpuResult& result, const std::string& what);

int RunStatus(const Invocation& invocation);
int RunWatch(const Invocation& invocation);
int RunProfileShow();
int RunProfileApply(const Invocation& invocation);
int RunDefault();
int RunFanAuto();
int RunFanLevel(const Invocation& invocation);
int RunMetrics(const Invocation& invocation);
