#pragma once

#include <functional>
#include <optional>
#include <string>

namespace platform {

enum class FileDialogKind { Open, Save, Folder };

// One file dialog. `filter` is in Qt's form ("BIOS Files (*.rom);;All Files (*.*)"); a save dialog asks
// before replacing an existing file. `owner` is a QWidget* or null.
struct FileDialogRequest {
    FileDialogKind kind = FileDialogKind::Open;
    std::string caption;
    std::string filter;
    std::string proposedName;  // file name or folder the dialog starts with
    void* owner = nullptr;
};

using FileDialogHandler = std::function<std::optional<std::string>(const FileDialogRequest&)>;

// The chosen full path, or nothing when the user cancelled.
std::optional<std::string> ShowFileDialog(const FileDialogRequest& request);

// Test seam: every later dialog goes to `handler`; an empty handler restores the real one.
void SetFileDialogHandler(FileDialogHandler handler);

}  // namespace platform
