#include <gtest/gtest.h>

#include "SettingsTestFolder.h"
#include "core/SettingsAccess.h"

namespace {

// No code creates elements, so the shipped file must hold every key that any reader or writer addresses.
TEST(ShippedSettings, HoldsEveryKey) {
    const char* texts[] = {
        "/Zentrovia/Version",
        "/Zentrovia/GeneralDlg/StartMinized",
        "/Zentrovia/GeneralDlg/UpadteCheck",
        "/Zentrovia/GeneralDlg/UpadteDay",
        "/Zentrovia/GeneralDlg/UpdateWeek",
        "/Zentrovia/GeneralDlg/UpadteMonth",
        "/Zentrovia/FanDlg/EnableFan",
        "/Zentrovia/FanDlg/AutoSystem",
        "/Zentrovia/FanDlg/UpdateTime",
        "/Zentrovia/MonitoringDlg/RefreshRate",
        "/Zentrovia/MonitoringDlg/blLogToFile",
        "/Zentrovia/MonitoringDlg/LogToFilePath",
        "/Zentrovia/QuickSightSettingsDlg/Left",
        "/Zentrovia/QuickSightSettingsDlg/Right",
        "/Zentrovia/UIDlg/SaveToFilePath",
    };
    const char* channels[] = {"GPUClock",   "MemoryClock", "GPUTemperature", "GPUUsage",    "MemoryUsage",
                              "GPUVoltage", "FanSpeed",    "FanTachometer",  "PowerTarget", "ShaderClock"};
    const char* curve[] = {"OneX",  "OneY", "TwoX", "TwoY",   "ThreeX", "ThreeY", "FourX",  "FourY", "FiveX",
                           "FiveY", "SixX", "SixY", "SeverX", "SeverY", "EightX", "EightY", "blLine"};
    const char* profile[] = {"GPUClock", "MemoryClock",   "FanSpeed",     "TDP",
                             "GPUTemp",  "GPUVoltageMax", "GPUVoltageMin"};

    SettingsAccess access;
    ASSERT_TRUE(access.OpenSettings(SHIPPED_SETTINGS));
    std::string value;
    for (const char* path : texts) EXPECT_TRUE(access.ReadSettingText(path, value)) << path;
    for (const char* channel : channels) {
        std::string path = std::string("/Zentrovia/MonitoringDlg/") + channel;
        EXPECT_TRUE(access.ReadSettingText(path, value)) << path;
        EXPECT_TRUE(access.ReadSettingAttribute(path, "Max", value)) << path;
        EXPECT_TRUE(access.ReadSettingAttribute(path, "Min", value)) << path;
    }
    for (const char* name : curve)
        EXPECT_TRUE(access.ReadSettingAttribute("/Zentrovia/FanDlg/FanMap", name, value)) << name;
    for (const char* slot : {"One", "Two", "Three"})
        for (const char* name : profile)
            EXPECT_TRUE(
                access.ReadSettingAttribute(std::string("/Zentrovia/ClockSetDlg/") + slot, name, value))
                << slot << " " << name;
    EXPECT_TRUE(access.ReadSettingAttribute("/Zentrovia/UIDlg/HotKey", "VirtualKeyCode", value));
    EXPECT_TRUE(access.ReadSettingAttribute("/Zentrovia/UIDlg/HotKey", "Modifiers", value));
}

// A save that changes nothing writes the shipped file back byte for byte, so saves never reformat it.
TEST(ShippedSettings, SurvivesASaveUnchanged) {
    SettingsTestFolder folder;
    std::filesystem::copy_file(SHIPPED_SETTINGS, folder.File("Zentrovia.xml"));
    std::string shipped = folder.Read("Zentrovia.xml");

    SettingsAccess access;
    ASSERT_TRUE(access.OpenSettings(folder.File("Zentrovia.xml")));
    ASSERT_TRUE(access.WriteSettingText("/Zentrovia/FanDlg/EnableFan", "0"));
    ASSERT_TRUE(access.SaveSettings());
    EXPECT_EQ(folder.Read("Zentrovia.xml"), shipped);
}

}  // namespace
