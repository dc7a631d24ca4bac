#pragma once

// The one result form of the GPU access layer: what an operation came to, and for a reading by value, the
// value beside it. The layer shows nothing; its callers decide what the user sees from `code`.

#include "gpu/DriverInterface.h"

struct GpuResult {
    // kOk; otherwise the driver's status of the step that failed, or kError for a refusal of the layer's own
    // (a value outside the card's limits, a policy the card does not have, no sensor for the GPU).
    int code = driver::kOk;

    bool ok() const { return code == driver::kOk; }
    explicit operator bool() const { return ok(); }
    bool operator==(const GpuResult&) const = default;
};

// A reading and its result. `value` is what the reading gives even when it failed (0 for a record the
// driver did not fill), so a caller that shows 0 for a failure needs nothing more.
template <typename T>
struct Reading {
    GpuResult result;
    T value{};
};
