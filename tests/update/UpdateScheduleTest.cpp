#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Zentrovia/settings/UpdateCheck.h"
#include "core/SettingsAccess.h"

namespace {

struct ScheduleCase {
    const char* what;
    int schedule;
    StoredCheckDate stored;
    LocalDate today;
    bool due;
    bool writesDay, writesWeek, writesMonth;
};

constexpr LocalDate Day(int dayOfMonth, int dayOfWeek, int month) { return {dayOfMonth, dayOfWeek, month}; }

const ScheduleCase kScheduleCases[] = {
    {"never", 0, {5, 3, 3}, Day(20, 5, 6), false, false, false, false},
    {"every start", 1, {5, 3, 3}, Day(5, 3, 3), true, false, false, false},
    {"daily, 5 March then 5 April", 2, {5, 0, 0}, Day(5, 7, 4), false, false, false, false},
    {"daily, 6 April", 2, {5, 0, 0}, Day(6, 1, 4), true, true, false, false},
    {"weekly after Wednesday the 10th, the 11th", 3, {10, 4, 0}, Day(11, 5, 3), false, false, false, false},
    {"weekly after Wednesday the 10th, the 13th", 3, {10, 4, 0}, Day(13, 7, 3), false, false, false, false},
    {"weekly after Wednesday the 10th, the 14th", 3, {10, 4, 0}, Day(14, 1, 3), true, true, true, false},
    {"weekly after Wednesday the 28th, the 31st", 3, {28, 4, 0}, Day(31, 7, 3), false, false, false, false},
    {"weekly after Wednesday the 28th, the next month's 1st",
     3,
     {28, 4, 0},
     Day(1, 1, 4),
     true,
     true,
     true,
     false},
    {"weekly after Wednesday the 28th, the next month's 27th",
     3,
     {28, 4, 0},
     Day(27, 6, 4),
     true,
     true,
     true,
     false},
    {"weekly on a fresh settings file, day 8", 3, {0, 0, 0}, Day(8, 2, 5), true, true, true, false},
    {"monthly, March then March a year later", 4, {0, 0, 3}, Day(9, 2, 3), false, false, false, false},
    {"monthly, April", 4, {0, 0, 3}, Day(9, 5, 4), true, false, false, true},
    {"an unknown schedule", 7, {1, 1, 1}, Day(20, 5, 6), false, false, false, false},
    {"no selection", -1, {1, 1, 1}, Day(20, 5, 6), false, false, false, false},
};

TEST(UpdateSchedule, DecidesByTheStoredDate) {
    for (const ScheduleCase& c : kScheduleCases) {
        const ScheduleDecision decision = DecideStartupCheck(c.schedule, c.stored, c.today);
        EXPECT_EQ(decision.due, c.due) << c.what;
        EXPECT_EQ(decision.writeDay, c.writesDay) << c.what;
        EXPECT_EQ(decision.writeWeek, c.writesWeek) << c.what;
        EXPECT_EQ(decision.writeMonth, c.writesMonth) << c.what;
    }
}

class StoredScheduleTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "zentrovia-schedule-XXXXXX").string();
        folder_ = mkdtemp(pattern.data());
        file_ = (folder_ / "Zentrovia.xml").string();
        std::filesystem::copy_file(SHIPPED_SETTINGS, file_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    void Store(const char* key, const char* text) {
        SettingsAccess settings;
        ASSERT_TRUE(settings.OpenSettings(file_));
        ASSERT_TRUE(settings.WriteSettingText(std::string("/Zentrovia/GeneralDlg/") + key, text));
        ASSERT_TRUE(settings.SaveSettings());
    }
    std::string Stored(const char* key) {
        SettingsAccess settings;
        std::string text;
        EXPECT_TRUE(settings.OpenSettings(file_));
        EXPECT_TRUE(settings.ReadSettingText(std::string("/Zentrovia/GeneralDlg/") + key, text));
        return text;
    }
    std::string Bytes() {
        std::stringstream bytes;
        bytes << std::ifstream(file_).rdbuf();
        return bytes.str();
    }

    std::filesystem::path folder_;
    std::string file_;
};

TEST_F(StoredScheduleTest, ADueCheckSavesTheNewDateBeforeAnythingElse) {
    Store("UpadteCheck", "3");
    Store("UpadteDay", "28");
    Store("UpdateWeek", "4");
    Store("UpadteMonth", "11");
    SettingsAccess settings;
    ASSERT_TRUE(settings.OpenSettings(file_));
    EXPECT_TRUE(ApplyStartupSchedule(settings, Day(2, 2, 4)));
    EXPECT_EQ(Stored("UpadteDay"), "2");
    EXPECT_EQ(Stored("UpdateWeek"), "2");
    EXPECT_EQ(Stored("UpadteMonth"), "11");
}

TEST_F(StoredScheduleTest, ACheckThatIsNotDueLeavesTheFileAsItWas) {
    Store("UpadteCheck", "2");
    Store("UpadteDay", "5");
    const std::string before = Bytes();
    SettingsAccess settings;
    ASSERT_TRUE(settings.OpenSettings(file_));
    EXPECT_FALSE(ApplyStartupSchedule(settings, Day(5, 7, 4)));
    EXPECT_EQ(Bytes(), before);
}

}  // namespace
