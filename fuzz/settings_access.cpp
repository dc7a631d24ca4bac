// The settings file as a user may leave it: every read the program makes of it at start-up and in the
// monitor and fan loads, with their value forms, then the close-time write and one save, read back.
#include <algorithm>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "ScratchFolder.h"
#include "Zentrovia/fan/FanCurve.h"
#include "Zentrovia/fan/FanCurveSettings.h"
#include "Zentrovia/monitor/MonitorSettings.h"
#include "core/SettingValues.h"
#include "core/SettingsAccess.h"
#include "platform/HotKeyTranslation.h"
#include "platform/TimerPeriod.h"

namespace {

enum class Form { Text, Flag, FlagAsDecimal, Decimal };

struct TextKey {
    const char* path;
    Form form;
};

// The element texts that the start-up load, the update check and the settings pages read.
constexpr TextKey kTextKeys[] = {
    {"/Zentrovia/Version", Form::Decimal},
    {"/Zentrovia/GeneralDlg/StartMinized", Form::Flag},
    {"/Zentrovia/GeneralDlg/UpadteCheck", Form::Decimal},
    {"/Zentrovia/GeneralDlg/UpadteDay", Form::Decimal},
    {"/Zentrovia/GeneralDlg/UpdateWeek", Form::Decimal},
    {"/Zentrovia/GeneralDlg/UpadteMonth", Form::Decimal},
    {"/Zentrovia/FanDlg/AutoSystem", Form::Flag},
    {"/Zentrovia/FanDlg/EnableFan", Form::Flag},
    {"/Zentrovia/QuickSightSettingsDlg/Left", Form::Decimal},
    {"/Zentrovia/QuickSightSettingsDlg/Right", Form::Decimal},
    {"/Zentrovia/UIDlg/SaveToFilePath", Form::Text},
    {"/Zentrovia/MonitoringDlg/blLogToFile", Form::FlagAsDecimal},
};

constexpr const char* kHotKeyPath = "/Zentrovia/UIDlg/HotKey";
constexpr const char* kLogPathPath = "/Zentrovia/MonitoringDlg/LogToFilePath";
constexpr const char* kEnableFanPath = "/Zentrovia/FanDlg/EnableFan";

void ReadStartupKeys(SettingsAccess& access) {
    std::string text;
    for (const TextKey& key : kTextKeys) {
        if (!access.ReadSettingText(key.path, text)) return;
        switch (key.form) {
            case Form::Text: break;
            case Form::Flag: FlagSetting(text); break;
            case Form::FlagAsDecimal: FlagSetting(text, FlagForm::ReadAsDecimal); break;
            case Form::Decimal: DecimalText(DecimalSetting(text)); break;
        }
    }
    int virtualKeyCode = 0, modifiers = 0;
    if (!access.ReadSettingDecimalAttribute(kHotKeyPath, "VirtualKeyCode", virtualKeyCode) ||
        !access.ReadSettingDecimalAttribute(kHotKeyPath, "Modifiers", modifiers))
        return;
    platform::X11KeySymForVirtualKey(virtualKeyCode);
    platform::X11ModifierMask(platform::RegistrationModifiers(modifiers));
}

void LoadFanControl(const std::string& file) {
    SettingsAccess access;
    FanCurve curve;
    int period = 0;
    if (!access.OpenSettings(file) || !ReadFanCurve(access, curve) ||
        !access.ReadSettingDecimal(kFanUpdateTimePath, period))
        return;
    const int clamped = platform::ClampTimerPeriod(period);
    FuzzCheck(clamped >= platform::kShortestTimerPeriodMs && clamped <= platform::kLongestTimerPeriodMs,
              "the fan timer period is clamped");
    // One fan step for every temperature a sensor can report, each within the speeds the curve holds.
    const auto [slowest, fastest] = std::minmax_element(
        curve.points.begin(), curve.points.end(),
        [](const FanCurvePoint& a, const FanCurvePoint& b) { return a.fanSpeed < b.fanSpeed; });
    for (int temperature = -128; temperature <= 255; ++temperature) {
        const int speed = ComputeFanSpeed(curve, temperature);
        FuzzCheck(speed >= slowest->fanSpeed && speed <= fastest->fanSpeed,
                  "the fan speed lies on the curve");
    }
}

void LoadMonitor(const std::string& file) {
    const MonitorSettings settings = LoadMonitorSettings(file);
    const int period = TimerPeriodOf(settings.samplingPeriod);
    FuzzCheck(period >= platform::kShortestTimerPeriodMs && period <= platform::kLongestTimerPeriodMs,
              "the sampling period is clamped");
}

// The close-time save; what it wrote and what it left alone are what the next access reads.
void SaveAndReadBack(const std::string& file) {
    SettingsAccess access;
    std::string logPath;
    if (!access.OpenSettings(file)) return;
    const bool hasLogPath = access.ReadSettingText(kLogPathPath, logPath);
    if (!hasLogPath && !access.OpenSettings(file)) return;
    if (!access.WriteSettingText(kEnableFanPath, "0") || !access.SaveSettings()) return;
    access.CloseSettings();

    SettingsAccess again;
    std::string text;
    FuzzCheck(again.OpenSettings(file), "a saved file loads");
    FuzzCheck(again.ReadSettingText(kEnableFanPath, text) && text == "0", "the written text reads back");
    if (hasLogPath)
        FuzzCheck(again.ReadSettingText(kLogPathPath, text) && text == logPath, "an unchanged text survives");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const ScratchFolder folder;
    const std::string file = folder.Write(SettingsAccess::kSettingsFile, data, size);
    {
        SettingsAccess access;
        if (access.OpenSettings(file)) ReadStartupKeys(access);
    }
    LoadFanControl(file);
    LoadMonitor(file);
    SaveAndReadBack(file);
    return 0;
}
