#include "nvidia/VendorLibrary.h"

#include <dlfcn.h>

namespace bridge {

bool VendorLibrary::Open() {
    if (library_ != nullptr) return true;
    void* library = dlopen(kVendorLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return false;
    void* entry = dlsym(library, driver::kQueryInterfaceSymbol);
    if (entry == nullptr) {
        dlclose(library);
        return false;
    }
    library_ = library;
    query_ = reinterpret_cast<driver::QueryInterfaceFunction>(entry);
    return true;
}

void VendorLibrary::Close() {
    if (library_ != nullptr) dlclose(library_);
    library_ = nullptr;
    query_ = nullptr;
}

}  // namespace bridge
