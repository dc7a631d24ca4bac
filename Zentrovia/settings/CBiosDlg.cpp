#include "Zentrovia/settings/CBiosDlg.h"

#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Zentrovia/settings/FlashTool.h"
#include "core/SettingsAccess.h"
#include "platform/AtomicFile.h"
#include "platform/FileDialog.h"
#include "platform/UserFiles.h"

namespace {

constexpr const char* kBiosFilter = "BIOS Files (*.rom);;All Files (*.*)";
constexpr const char* kProposedBiosName = "NvBIOS.rom";

constexpr PageControl kLayout[] = {
    {1008, PageControlKind::SectionTitle, "BIOS", 3, 7, 229, 14},
    {CBiosDlg::kSaveBiosButton, PageControlKind::PushButton, "Save BIOS to file", 7, 33, 59, 14},
    {CBiosDlg::kWriteBiosButton, PageControlKind::PushButton, "Save file to BIOS", 7, 58, 59, 14},
};

std::optional<std::string> ChooseBiosFile(platform::FileDialogKind kind, const char* proposedName) {
    platform::FileDialogRequest request;
    request.kind = kind;
    request.filter = kBiosFilter;
    request.proposedName = proposedName;
    return platform::ShowFileDialog(request);
}

// Names in the installation folder that belong to the installation, with everything below them: the
// programs, the shipped and the user's settings, the update's files and staging folders, the driver
// libraries, the simulated card's files, the flashing tool, the skin and the font.
constexpr std::string_view kInstallationNamePrefixes[] = {
    "Zentrovia",       ".Zentrovia",         "libzentrovia", "simgpu.",
    "UpdateFiles.zip", flashtool::kToolName, "ImageRes",     "font"};

// A BIOS image saved over one of the installation's own files, or over the user's settings file, would break
// the program, so such a target is refused.
bool IsProgramFile(const std::string& target) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path file = fs::weakly_canonical(target, error);
    if (error) return true;
    const fs::path settings = fs::weakly_canonical(
        platform::UserFilePath(platform::UserFileKind::Settings, SettingsAccess::kSettingsFile), error);
    if (!error && file == settings) return true;
    const fs::path inInstallation = file.lexically_relative(fs::current_path(error));
    if (error || inInstallation.empty() || *inInstallation.begin() == "..") return false;
    const std::string name = inInstallation.begin()->string();
    return std::any_of(std::begin(kInstallationNamePrefixes), std::end(kInstallationNamePrefixes),
                       [&](std::string_view prefix) { return name.starts_with(prefix); });
}

// Replaces `target` with the tool's file; a missing source or an unwritable target copies nothing, silently.
void CopyToolOutput(const std::filesystem::path& source, const std::string& target) {
    std::ifstream in(source, std::ios::binary);
    if (!in) return;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    platform::ReplaceFileAtomically(target, bytes.str());
}

}  // namespace

CBiosDlg::CBiosDlg(QWidget* parent) : SettingsPage(parent) {
    CreateControls(kLayout);
    connect(Control<QPushButton>(kSaveBiosButton), &QPushButton::clicked, this, &CBiosDlg::OnSaveBiosToFile);
    connect(Control<QPushButton>(kWriteBiosButton), &QPushButton::clicked, this, &CBiosDlg::OnSaveFileToBios);
}

void CBiosDlg::OnSaveBiosToFile() {
    const auto path = ChooseBiosFile(platform::FileDialogKind::Save, kProposedBiosName);
    if (!path) return;
    if (IsProgramFile(*path)) {
        std::fprintf(stderr, "Zentrovia: the BIOS is not saved over the program's own file %s\n",
                     path->c_str());
        return;
    }
    // The tool writes into a fresh folder of the program's own, so nothing that was there before, and nothing
    // in the installation folder, can pass for its output; and only a tool that ended with success has
    // written a whole image.
    const QTemporaryDir output(QDir::tempPath() + "/zentrovia-bios-XXXXXX");
    if (!output.isValid()) return;
    const std::filesystem::path written =
        std::filesystem::path(output.path().toStdString()) / std::filesystem::path(*path).filename();
    setEnabled(false);
    if (flashtool::RunFlashTool(flashtool::SaveBiosArguments(written.string())) == 0)
        CopyToolOutput(written, *path);
    setEnabled(true);
}

void CBiosDlg::OnSaveFileToBios() {
    const auto path = ChooseBiosFile(platform::FileDialogKind::Open, "");
    if (!path) return;
    setEnabled(false);
    flashtool::RunFlashTool(flashtool::WriteBiosArguments(*path));
    setEnabled(true);
}
