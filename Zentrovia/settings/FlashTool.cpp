#include "Zentrovia/settings/FlashTool.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimer>
#include <algorithm>
#include <optional>

#include "platform/ProcessList.h"
#include "platform/StartProgram.h"

namespace flashtool {

namespace {

// How often the process list is searched again while the tool runs.
constexpr int kSearchPeriodMs = 100;

}  // namespace

std::string FindFlashTool() {
    const QFileInfo installed(QString::fromLatin1("./") + QString::fromLatin1(kToolName));
    if (installed.isFile() && installed.isExecutable()) return installed.absoluteFilePath().toStdString();
    return QStandardPaths::findExecutable(QString::fromLatin1(kToolName)).toStdString();
}

namespace {

std::string FileArgument(const std::string& path) { return path.starts_with('/') ? path : "./" + path; }

}  // namespace

std::vector<std::string> SaveBiosArguments(const std::string& path) { return {"-b", FileArgument(path)}; }

std::vector<std::string> WriteBiosArguments(const std::string& path) {
    return {"-4", "-5", "-6", FileArgument(path)};
}

bool IsFlashToolRunning() {
    const auto names = platform::RunningExecutableNames();
    return names && std::find(names->begin(), names->end(), kToolName) != names->end();
}

std::optional<int> RunFlashTool(const std::vector<std::string>& arguments) {
    const std::string tool = FindFlashTool();
    if (tool.empty()) return std::nullopt;
    const std::optional<pid_t> started = platform::StartChildProgram(tool, arguments);
    if (!started) return std::nullopt;
    // A search of the process list right after the start has been seen to miss the tool, and the copy then
    // came before the tool had written its file: the tool started here is waited for by its process id too.
    bool ended = false;
    std::optional<int> exitCode;
    const auto running = [&] {
        if (!ended) ended = platform::ChildHasEnded(*started, &exitCode);
        return !ended || IsFlashToolRunning();
    };
    QEventLoop wait;
    QTimer search;
    QObject::connect(&search, &QTimer::timeout, &wait, [&] {
        if (!running()) wait.quit();
    });
    search.start(kSearchPeriodMs);
    if (running()) wait.exec();
    // The program's quit ends every running event loop, this one too; the tool is then left to itself.
    if (running()) return std::nullopt;
    return exitCode;
}

}  // namespace flashtool
