#pragma once

#include <cstdint>

#include "gpu/DriverInterface.h"

namespace bridge {

inline constexpr const char* kVendorLibraryName = "libnvidia-api.so.1";

// The vendor's own driver library, found by dlopen's normal search. Everything answers "absent" when the
// library does not load.
class VendorLibrary {
public:
    VendorLibrary() = default;
    ~VendorLibrary() { Close(); }
    VendorLibrary(const VendorLibrary&) = delete;
    VendorLibrary& operator=(const VendorLibrary&) = delete;

    bool Open();  // true when loaded (already or now)
    void Close();

    // The library's function for `id`, or null when the library is absent or lacks the id.
    void* Find(std::uint32_t id) const { return query_ != nullptr ? query_(id) : nullptr; }
    bool Answers(std::uint32_t id) const { return Find(id) != nullptr; }

    template <typename Fn>
    Fn Function(std::uint32_t id) const {
        return reinterpret_cast<Fn>(Find(id));
    }

private:
    void* library_ = nullptr;
    driver::QueryInterfaceFunction query_ = nullptr;
};

}  // namespace bridge
