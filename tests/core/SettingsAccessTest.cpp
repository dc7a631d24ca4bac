#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "ChildProcess.h"
#include "SettingsTestFolder.h"
#include "core/SettingsAccess.h"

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

// Little-endian UTF-16 with its byte-order mark, for texts within the basic plane.
std::string Utf16LeWithMark(const std::string& utf8) {
    std::string bytes = "\xFF\xFE";
    for (wchar_t unit : pugi::as_wide(utf8.c_str())) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>((unit >> 8) & 0xFF);
    }
    return bytes;
}

std::string SettingsWithLogPath(const std::string& declaration, const std::string& path) {
    return declaration + "\n<Zentrovia>\n\t<MonitoringDlg>\n\t\t<LogToFilePath>" + path +
           "</LogToFilePath>\n\t</MonitoringDlg>\n</Zentrovia>\n";
}

// A save writes UTF-8; the declaration must then say UTF-8 too, or the next load decodes the bytes as what
// the old declaration named and non-ASCII paths turn to mojibake, more with every save.
TEST(SettingsEncoding, SavesAndLoadsGiveBackTheSameTextsWhateverTheFileWasDeclared) {
    const std::string kOldPath = "Protokolle/J\u00FCrgen/Protokoll.txt";
    const std::string kNewPath = "Protokolle/J\u00FCrgen/\u00DCberwachung/\u65E5\u5FD7.txt";
    const std::string kPathPath = "/Zentrovia/MonitoringDlg/LogToFilePath";
    const std::string kUtf8 = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    struct Case {
        const char* name;
        std::string bytes;
        std::string savedDeclaration;
    };
    const Case cases[] = {
        {"ISO-8859-1",
         SettingsWithLogPath("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>",
                             "Protokolle/J\xFCrgen/Protokoll.txt"),
         kUtf8},
        {"UTF-16",
         Utf16LeWithMark(SettingsWithLogPath("<?xml version=\"1.0\" encoding=\"UTF-16\"?>", kOldPath)),
         kUtf8},
        {"ISO-8859-1 hidden in another attribute's name",
         SettingsWithLogPath("<?xml version=\"1.0\" versionencoding=\"ISO-8859-1\"?>",
                             "Protokolle/J\xFCrgen/Protokoll.txt"),
         kUtf8},
        {"utf-8 in lower case", SettingsWithLogPath("<?xml version=\"1.0\" encoding=\"utf-8\"?>", kOldPath),
         "<?xml version=\"1.0\" encoding=\"utf-8\"?>"},
        {"no encoding named", SettingsWithLogPath("<?xml version=\"1.0\"?>", kOldPath),
         "<?xml version=\"1.0\"?>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsTestFolder folder;
        folder.Write("Zentrovia.xml", c.bytes);
        const std::string file = folder.File("Zentrovia.xml");
        std::string text;
        {
            SettingsAccess access;
            ASSERT_TRUE(access.OpenSettings(file));
            ASSERT_TRUE(access.ReadSettingText(kPathPath, text));
            EXPECT_EQ(text, kOldPath);
            ASSERT_TRUE(access.WriteSettingText(kPathPath, kNewPath));
            ASSERT_TRUE(access.SaveSettings());
        }
        // Two loads and saves in a row: nothing is decoded twice.
        for (int round = 0; round < 2; ++round) {
            SettingsAccess access;
            ASSERT_TRUE(access.OpenSettings(file));
            ASSERT_TRUE(access.ReadSettingText(kPathPath, text));
            EXPECT_EQ(text, kNewPath);
            ASSERT_TRUE(access.SaveSettings());
        }
        EXPECT_EQ(folder.Read("Zentrovia.xml"), SettingsWithLogPath(c.savedDeclaration, kNewPath));
    }
}

// Line ends are kept as written: a carriage return in a text survives saves, and so do Windows line ends.
TEST(SettingsLineEnds, ACarriageReturnInATextAndWindowsLineEndsSurviveASave) {
    const std::string kWindowsFile =
        "<Zentrovia>\r\n\t<Version>7</Version>\r\n\t<Path>a&#13;b</Path>\r\n</Zentrovia>\r\n";
    SettingsTestFolder folder;
    folder.Write("Zentrovia.xml", kWindowsFile);
    for (int round = 0; round < 2; ++round) {
        SettingsAccess access;
        std::string text;
        ASSERT_TRUE(access.OpenSettings(folder.File("Zentrovia.xml")));
        ASSERT_TRUE(access.ReadSettingText("/Zentrovia/Path", text));
        EXPECT_EQ(text, "a\rb");
        ASSERT_TRUE(access.WriteSettingText("/Zentrovia/Version", "8"));
        ASSERT_TRUE(access.SaveSettings());
    }
    EXPECT_EQ(folder.Read("Zentrovia.xml"),
              "<Zentrovia>\r\n\t<Version>8</Version>\r\n\t<Path>a\rb</Path>\r\n</Zentrovia>\n");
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

// A million nested elements, inside a key and around the whole document: no crash; the key reads its text,
// a save keeps the file whole, and a document whose root is buried fails as a missing key does.
TEST_F(SettingsAccessTest, FilesNestedAMillionDeepAreReadWithoutRecursion) {
    constexpr int kDepth = 1000000;
    std::string open;
    std::string close;
    for (int depth = 0; depth < kDepth; ++depth) {
        open += "<d>";
        close += "</d>";
    }
    folder.Write("deep-key.xml", "<Zentrovia><Version>1</Version><FanDlg><EnableFan>" + open + "7" + close +
                                     "</EnableFan></FanDlg></Zentrovia>");
    {
        SettingsAccess access;
        ASSERT_TRUE(access.OpenSettings(folder.File("deep-key.xml")));
        std::string text;
        EXPECT_TRUE(access.ReadSettingText("/Zentrovia/FanDlg/EnableFan", text));
        EXPECT_EQ(text, "7");
        EXPECT_TRUE(access.WriteSettingText("/Zentrovia/Version", "2"));
        EXPECT_TRUE(access.SaveSettings());
    }
    {
        SettingsAccess access;
        ASSERT_TRUE(access.OpenSettings(folder.File("deep-key.xml")));
        int version = 0;
        EXPECT_TRUE(access.ReadSettingDecimal("/Zentrovia/Version", version));
        EXPECT_EQ(version, 2);
    }
    folder.Write("deep-root.xml", open + "<Zentrovia><Version>1</Version></Zentrovia>" + close);
    SettingsAccess access;
    int version = 0;
    EXPECT_FALSE(access.OpenSettings(folder.File("deep-root.xml")) &&
                 access.ReadSettingDecimal("/Zentrovia/Version", version));
}

TEST_F(SettingsAccessTest, ASaveThatRunsOutOfSpaceKeepsTheOldFile) {
    const std::string file = SettingsFile();
    bool saved = InChild([&] {
        LimitFileSize(16);
        SettingsAccess access;
        return access.OpenSettings(file) && access.WriteSettingText("/Zentrovia/Version", "8") &&
               access.SaveSettings();
    });
    EXPECT_FALSE(saved);
    EXPECT_EQ(folder.Read("Zentrovia.xml"), kSample);
    // No temporary file is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
}

}  // namespace
