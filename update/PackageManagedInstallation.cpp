#include "update/PackageManagedInstallation.h"

#include "platform/InstalledPackages.h"
#include "platform/UserFiles.h"
#include "update/UpdateNames.h"

bool IsPackageManaged(const std::filesystem::path& installation) {
    return !platform::UserCanWriteTo(installation) ||
           platform::PackageManagerListsFile(installation / update_names::kMainProgram);
}
