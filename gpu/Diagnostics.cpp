#include "gpu/Diagnostics.h"

#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace gpu {
namespace {

bool g_standardOutputKept = false;

// Asked on every line, so a test can switch the variable and a redirected output is noticed.
bool DiagnosticsWanted() {
    const char* wanted = std::getenv("ZENTROVIA_DIAGNOSTICS");
    if (wanted != nullptr && std::strcmp(wanted, "1") == 0) return true;
    return !g_standardOutputKept && isatty(STDOUT_FILENO) == 1;
}

}  // namespace

void KeepDiagnosticsOffStandardOutput() { g_standardOutputKept = true; }

void Diagnostic(const char* format, ...) {
    if (!DiagnosticsWanted()) return;
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(g_standardOutputKept ? stderr : stdout, format, arguments);
    va_end(arguments);
}

GpuResult ReportApiFailure(int status) {
    Diagnostic("API call failed with error %d\n", status);
    return {status};
}

}  // namespace gpu
