#include "Zentrovia/settings/UpdateCheck.h"

#include <filesystem>
#include <system_error>

#include "ZentroviaUpdate/UpdateBuildSettings.h"
#include "ZentroviaUpdate/UpdateManifest.h"
#include "ZentroviaUpdate/UpdateNames.h"
#include "core/SettingValues.h"
#include "core/SettingsAccess.h"
#include "platform/Download.h"
#include "platform/UserFiles.h"

using namespace update_names;

namespace {

constexpr std::chrono::seconds kConnectTimeout{10};
constexpr std::chrono::seconds kManifestTimeout{30};
constexpr const char* kSchedulePath = "/Zentrovia/GeneralDlg/UpadteCheck";
constexpr const char* kDayPath = "/Zentrovia/GeneralDlg/UpadteDay";
constexpr const char* kWeekPath = "/Zentrovia/GeneralDlg/UpdateWeek";
constexpr const char* kMonthPath = "/Zentrovia/GeneralDlg/UpadteMonth";

// In the installation folder, where the updater looks for it, unless the user cannot write there.
std::string ManifestFile() { return platform::UserFilePath(platform::UserFileKind::State, kManifestFile); }
std::string SignatureFile() { return ManifestFile() + kSignatureSuffix; }

bool Download(const std::string& url, const std::string& file, const std::atomic<bool>* cancel) {
    return platform::DownloadToFile({.url = url,
                                     .path = file,
                                     .connectTimeout = kConnectTimeout,
                                     .totalTimeout = kManifestTimeout,
                                     .cancel = cancel});
}

}  // namespace

UpdateServer BuiltInUpdateServer() { return {BuiltInManifestUrl(), BuiltInUpdateKey()}; }

bool IsNewerVersion(std::string_view installedText, std::string_view offeredText) {
    return DecimalSetting(offeredText) > DecimalSetting(installedText);
}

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

bool FetchSignedManifest(const UpdateServer& server, const std::atomic<bool>* cancel) {
    if (!Download(server.manifestUrl, ManifestFile(), cancel)) return false;
    const bool trusted = Download(server.manifestUrl + kSignatureSuffix, SignatureFile(), cancel) &&
                         server.key && VerifyFileSignature(ManifestFile(), "", SignatureFile(), *server.key);
    std::error_code ignored;
    std::filesystem::remove(SignatureFile(), ignored);
    if (!trusted) DeleteManifest();
    return trusted;
}

std::string OfferedVersionText() { return ManifestElementText(ManifestFile(), kManifestVersionPath); }

void DeleteManifest() {
    std::error_code ignored;
    std::filesystem::remove(ManifestFile(), ignored);
}
