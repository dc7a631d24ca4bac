#include "ZentroviaUpdate/PackageManagedInstallation.h"

#include "ZentroviaUpdate/UpdateNames.h"
#include "platform/InstalledPackages.h"
#include "platform/UserFiles.h"

bool IsPackageManaged(const std::filesystem::path& installation) {
    return !platform::UserCanWriteTo(installation) ||
           platform::PackageManagerListsFile(installation / update_names::kMainProgram);
}
