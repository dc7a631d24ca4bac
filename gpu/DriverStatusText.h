#pragma once

// The texts a driver library gives for its statuses, shared by the libraries this project ships.

#include "gpu/DriverInterface.h"

namespace driver {

inline const char* StatusText(int status) {
    switch (status) {
        case kOk: return "Success";
        case kError: return "General error";
        case kLibraryNotFound: return "Driver library cannot be loaded";
        case kNoImplementation: return "No implementation";
        case kInvalidArgument: return "Invalid argument";
        case kIncompatibleStructVersion: return "Incompatible structure version";
        case kHandleInvalidated: return "Handle invalidated";
        case kExpectedPhysicalGpuHandle: return "Physical GPU handle expected";
        case kInvalidUserPrivilege: return "Insufficient user privilege";
        default: return "Unknown error";
    }
}

}  // namespace driver
