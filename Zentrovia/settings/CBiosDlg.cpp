#include "Zentrovia/settings/CBiosDlg.h"

#include <QPushButton>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Zentrovia/settings/FlashTool.h"
#include "platform/AtomicFile.h"
#include "platform/FileDialog.h"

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

// Replaces `target` with the tool's file; a missing source or an unwritable target copies nothing, silently.
void CopyToolOutput(const std::filesystem::path& source, const std::string& target) {
    std::error_code error;
    if (std::filesystem::equivalent(source, target, error)) return;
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
    // The tool writes the file by that name into its working folder, the installation folder.
    const std::string name = std::filesystem::path(*path).filename().string();
    setEnabled(false);
    if (flashtool::RunFlashTool(flashtool::SaveBiosArguments(name))) CopyToolOutput(name, *path);
    setEnabled(true);
}

void CBiosDlg::OnSaveFileToBios() {
    const auto path = ChooseBiosFile(platform::FileDialogKind::Open, "");
    if (!path) return;
    setEnabled(false);
    flashtool::RunFlashTool(flashtool::WriteBiosArguments(*path));
    setEnabled(true);
}
