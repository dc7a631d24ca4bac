#include "Zentrovia/fan/FanCurveSettings.h"

#include "core/SettingValues.h"
#include "core/SettingsAccess.h"

namespace {

// The seventh point is spelled "Sever" in every stored file.
constexpr const char* kPointNames[] = {"One", "Two", "Three", "Four", "Five", "Six", "Sever", "Eight"};

}  // namespace

bool ReadFanCurve(SettingsAccess& access, FanCurve& curve) {
    for (size_t i = 0; i < curve.points.size(); ++i) {
        const std::string name = kPointNames[i];
        auto& point = curve.points[i];
        if (!access.ReadSettingDecimalAttribute(kFanMapPath, name + "X", point.temperature)) return false;
        if (!access.ReadSettingDecimalAttribute(kFanMapPath, name + "Y", point.fanSpeed)) return false;
    }
    return access.ReadSettingDecimalAttribute(kFanMapPath, "blLine", curve.blLine);
}

bool WriteFanCurve(SettingsAccess& access, const FanCurve& curve) {
    for (size_t i = 0; i < curve.points.size(); ++i) {
        const std::string name = kPointNames[i];
        const auto& point = curve.points[i];
        if (!access.WriteSettingAttribute(kFanMapPath, name + "X", DecimalText(point.temperature)))
            return false;
        if (!access.WriteSettingAttribute(kFanMapPath, name + "Y", DecimalText(point.fanSpeed))) return false;
    }
    return access.WriteSettingAttribute(kFanMapPath, "blLine", DecimalText(curve.blLine));
}
