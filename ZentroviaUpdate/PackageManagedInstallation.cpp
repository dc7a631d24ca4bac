#include "ZentroviaUpdate/PackageManagedInstallation.h"

#include <unistd.h>

#include "ZentroviaUpdate/UpdateNames.h"
#include "platform/InstalledPackages.h"

bool IsPackageManaged(const std::filesystem::path& installation) {
    return access(installation.c_str(), W_OK) != 0 ||
           platform::PackageManagerListsFile(installation / update_names::kMainProgram);
}
