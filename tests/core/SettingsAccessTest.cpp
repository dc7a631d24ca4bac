#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include "SettingsTestFolder.h"
#include "Zentrovia/core/SettingsAccess.h"

namespace {

const std::string kSample =
    "<?xml version=\"1.0\"?>\n"
    "<Zentrovia>\n"
    "\t<Version>7</Version>\n"
    "\t<FanDlg>\n"
    "\t\t<EnableFan>1</EnableFan>\n"
    "\t\t<FanMap OneX=\"30\" OneY=\"40\"/>\n"
    "\t</FanDlg>\n"
    "</Zentrovia>\n";

class SettingsAccessTest : public ::testing::Test {
protected:
    void SetUp() override { folder.Write("Zentrovia.xml", kSample); }
    std::string SettingsFile() const { return folder.File("Zentrovia.xml"); }

    SettingsTestFolder folder;
};

TEST_F(SettingsAccessTest, ReadsTextAndAttributesByAbsolutePath) {
    SettingsAccess access;
    ASSERT_TRUE(access.OpenSettings(SettingsFile()));
    std::string text, value;
    int number = 0;
    EXPECT_TRUE(access.ReadSettingText("/Zentrovia/FanDlg/EnableFan", text));
    EXPECT_EQ(text, "1");
    EXPECT_TRUE(access.ReadSettingAttribute("/Zentrovia/FanDlg/FanMap", "OneY", value));
    EXPECT_EQ(value, "40");
    EXPECT_TRUE(access.ReadSettingDecimal("/Zentrovia/Version", number));
    EXPECT_EQ(number, 7);
}

TEST_F(SettingsAccessTest, WrittenTextAndAttributesAreWhatTheNextAccessReads) {
    {
        SettingsAccess access;
        ASSERT_TRUE(access.OpenSettings(SettingsFile()));
        ASSERT_TRUE(access.WriteSettingText("/Zentrovia/FanDlg/EnableFan", "0"));
        ASSERT_TRUE(access.WriteSettingAttribute("/Zentrovia/FanDlg/FanMap", "OneY", "55"));
        ASSERT_TRUE(access.WriteSettingAttribute("/Zentrovia/FanDlg/FanMap", "blLine", "1"));
        ASSERT_TRUE(access.SaveSettings());
        access.CloseSettings();
    }
    EXPECT_EQ(folder.Read("Zentrovia.xml"),
              "<?xml version=\"1.0\"?>\n"
              "<Zentrovia>\n"
              "\t<Version>7</Version>\n"
              "\t<FanDlg>\n"
              "\t\t<EnableFan>0</EnableFan>\n"
              "\t\t<FanMap OneX=\"30\" OneY=\"55\" blLine=\"1\"/>\n"
              "\t</FanDlg>\n"
              "</Zentrovia>\n");
}

TEST_F(SettingsAccessTest, AFailingStepEndsTheAccessAndLeavesTheFileAlone) {
    struct FailingStep {
        const char* name;
        bool (*run)(SettingsAccess&);
    };
    const FailingStep steps[] = {
        {"missing element text",
         [](SettingsAccess& a) { return a.WriteSettingText("/Zentrovia/FanDlg/Missing", "1"); }},
        {"missing element attribute",
         [](SettingsAccess& a) { return a.WriteSettingAttribute("/Zentrovia/Missing", "OneX", "1"); }},
        {"missing attribute",
         [](SettingsAccess& a) {
             std::string value;
             return a.ReadSettingAttribute("/Zentrovia/FanDlg/FanMap", "TwoX", value);
         }},
        {"relative path", [](SettingsAccess& a) { return a.WriteSettingText("Zentrovia/Version", "8"); }},
        {"malformed path", [](SettingsAccess& a) { return a.WriteSettingText("/Zentrovia/[", "8"); }},
    };
    for (const FailingStep& step : steps) {
        SCOPED_TRACE(step.name);
        SettingsAccess access;
        ASSERT_TRUE(access.OpenSettings(SettingsFile()));
        ASSERT_TRUE(access.WriteSettingText("/Zentrovia/Version", "8"));
        EXPECT_FALSE(step.run(access));
        // The access has ended: later steps fail too and nothing reaches the file.
        std::string text;
        EXPECT_FALSE(access.ReadSettingText("/Zentrovia/Version", text));
        EXPECT_FALSE(access.SaveSettings());
        EXPECT_EQ(folder.Read("Zentrovia.xml"), kSample);
    }
}

TEST_F(SettingsAccessTest, AMissingOrBrokenFileFailsEveryAccess) {
    folder.Write("broken.xml", "<Zentrovia><Version>7</Version>");
    for (const std::string& file : {folder.File("broken.xml"), folder.File("absent.xml")}) {
        SCOPED_TRACE(file);
        SettingsAccess access;
        EXPECT_FALSE(access.OpenSettings(file));
        std::string text;
        EXPECT_FALSE(access.ReadSettingText("/Zentrovia/Version", text));
        EXPECT_FALSE(access.WriteSettingText("/Zentrovia/Version", "8"));
        EXPECT_FALSE(access.SaveSettings());
    }
    EXPECT_EQ(folder.Read("broken.xml"), "<Zentrovia><Version>7</Version>");
    EXPECT_FALSE(std::filesystem::exists(folder.File("absent.xml")));
}

TEST_F(SettingsAccessTest, ASaveThatRunsOutOfSpaceKeepsTheOldFile) {
    // A file-size limit makes every write past it fail, as a full disk does.
    struct rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit tiny = old;
    tiny.rlim_cur = 16;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);

    SettingsAccess access;
    bool opened = access.OpenSettings(SettingsFile());
    bool written = access.WriteSettingText("/Zentrovia/Version", "8");
    bool saved = access.SaveSettings();

    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldSignal);
    EXPECT_TRUE(opened);
    EXPECT_TRUE(written);
    EXPECT_FALSE(saved);
    EXPECT_EQ(folder.Read("Zentrovia.xml"), kSample);
    // No temporary file is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
}

}  // namespace
