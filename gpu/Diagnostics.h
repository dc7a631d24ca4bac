#pragma once

// The layer's diagnostic lines on standard output. They are written only when standard output is a
// terminal or ZENTROVIA_DIAGNOSTICS=1 is set: a start from the desktop keeps standard output in the session
// log, which a monitor sampling every second would otherwise fill.

#include "gpu/GpuResult.h"

namespace gpu {

// A front whose standard output is its own (the command line) calls this first: from then on the lines are
// written only when ZENTROVIA_DIAGNOSTICS=1 is set, and to standard error.
void KeepDiagnosticsOffStandardOutput();

// printf-style; the text carries its own line end where it has one.
[[gnu::format(printf, 1, 2)]] void Diagnostic(const char* format, ...);

// "API call failed with error <status>", the line every failed driver call of the layer writes; returns the
// failed result.
GpuResult ReportApiFailure(int status);

}  // namespace gpu
