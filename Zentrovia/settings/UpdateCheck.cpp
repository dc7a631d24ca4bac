#include "Zentrovia/settings/UpdateCheck.h"

#include <filesystem>
#include <system_error>

#include "core/SettingValues.h"
#include "core/SettingsAccess.h"
#include "platform/UserFiles.h"
#include "update/SignedManifest.h"
#include "update/UpdateBuildSettings.h"

namespace {

constexpr const char* kSchedulePath = "/Zentrovia/GeneralDlg/UpadteCheck";
constexpr const char* kDayPath = "/Zentrovia/GeneralDlg/UpadteDay";
constexpr const char* kWeekPath = "/Zentrovia/GeneralDlg/UpdateWeek";
constexpr const char* kMonthPath = "/Zentrovia/GeneralDlg/UpadteMonth";

std::filesystem::path ManifestFolder() {
    std::error_code error;
    return platform::UserFolder(platform::UserFileKind::State, std::filesystem::current_path(error));
}

}  // namespace

UpdateServer BuiltInUpdateServer() { return {BuiltInManifestUrl(), BuiltInUpdateKey()}; }

bool ApplyStartupSchedule(SettingsAccess& settings, const LocalDate& today) {
    int schedule = 0;
    if (!settings.ReadSettingDecimal(kSchedulePath, schedule)) return false;
    StoredCheckDate stored;
    settings.ReadSettingDecimal(kDayPath, stored.dayOfMonth);
    settings.ReadSettingDecimal(kWeekPath, stored.dayOfWeek);
    settings.ReadSettingDecimal(kMonthPath, stored.month);
    const ScheduleDecision decision = DecideStartupCheck(schedule, stored, today);
    if (decision.writeDay) settings.WriteSettingText(kDayPath, DecimalText(today.dayOfMonth));
    if (decision.writeWeek) settings.WriteSettingText(kWeekPath, DecimalText(today.dayOfWeek));
    if (decision.writeMonth) settings.WriteSettingText(kMonthPath, DecimalText(today.month));
    if (decision.writeDay || decision.writeWeek || decision.writeMonth) settings.SaveSettings();
    return decision.due;
}

std::optional<std::string> FetchOfferedVersion(const UpdateServer& server, const std::atomic<bool>* cancel) {
    if (!server.key) return std::nullopt;
    const std::filesystem::path folder = ManifestFolder();
    if (!FetchSignedManifest(server.manifestUrl, folder, *server.key, cancel)) return std::nullopt;
    const auto manifest = LoadSignedManifest(folder, *server.key);
    if (!manifest) {
        RemoveManifest(folder);
        return std::nullopt;
    }
    return manifest->version;
}

void DeleteManifest() { RemoveManifest(ManifestFolder()); }
