#include <gtest/gtest.h>

#include <filesystem>

#include "Zentrovia/monitor/HistoryLog.h"
#include "tests/core/ChildProcess.h"
#include "tests/core/SettingsTestFolder.h"

namespace {

// The log stores every character as two bytes, low byte first; the texts here are plain ASCII.
std::string Utf16Le(const std::string& ascii) {
    std::string bytes;
    for (char c : ascii) {
        bytes += c;
        bytes += '\0';
    }
    return bytes;
}

std::string Spaces(int count) { return std::string(count, ' '); }

const std::string kDate = "2013-5-6 9:5:7";  // 14 characters, padded to 20
const std::string kColumnLine =
    "GPU clock        Memory clock        GPU temperature        GPU usage        Memory usage        "
    "GPU voltage        Fan speed        Fan tachometer        PowerTarget        Shader clock";

std::string Headings(const std::string& date) {
    return date + Spaces(20 - static_cast<int>(date.size())) +
           "Zentrovia(Vantorel) -- Hardware monitoring logFile\r\n" + date +
           Spaces(20 - static_cast<int>(date.size())) + kColumnLine + "\r\n";
}

SampleRecord Record(std::initializer_list<std::pair<SensorChannel, int>> values) {
    SampleRecord record{};
    for (auto [channel, value] : values) record[ChannelIndex(channel)] = value;
    return record;
}

TEST(HistoryLogTest, ColumnsStartWhereTheHeadingsStart) {
    ASSERT_EQ(kColumnLine.size(), 186u);
    const std::pair<SensorChannel, int> expected[] = {
        {SensorChannel::GPUClock, 20},       {SensorChannel::MemoryClock, 37},
        {SensorChannel::GPUTemperature, 57}, {SensorChannel::GPUUsage, 80},
        {SensorChannel::MemoryUsage, 97},    {SensorChannel::GPUVoltage, 117},
        {SensorChannel::FanSpeed, 136},      {SensorChannel::FanTachometer, 153},
        {SensorChannel::PowerTarget, 175},   {SensorChannel::ShaderClock, 194},
    };
    for (auto [channel, column] : expected) {
        EXPECT_EQ(LogColumnOf(channel), column) << ChannelInfo(channel).logHeading;
        EXPECT_EQ(kColumnLine.find(ChannelInfo(channel).logHeading), static_cast<std::size_t>(column - 20));
    }
}

TEST(HistoryLogTest, NewFileGetsHeadingsThenPaddedRecordsInUtf16LittleEndian) {
    SettingsTestFolder folder;
    const std::string path = folder.File("Zentrovia.txt");

    AppendLogRecord(path, kDate,
                    Record({{SensorChannel::MemoryClock, 405},
                            {SensorChannel::GPUTemperature, -3},
                            {SensorChannel::ShaderClock, 1800}}));
    AppendLogRecord(path, "2013-12-31 23:59:59", Record({}));
    AppendLogRecord(path, kDate,
                    Record({{SensorChannel::GPUClock, 1234567}, {SensorChannel::MemoryClock, -1}}));

    const std::string expected = Utf16Le(Headings(kDate) +  //
                                         kDate + Spaces(6) + Spaces(17) + "405" + Spaces(17) + "-3" +
                                         Spaces(135) + "1800\r\n" + "2013-12-31 23:59:59 \r\n" +  //
                                         kDate + Spaces(6) + "1234567" + Spaces(10) + "-1\r\n");
    EXPECT_EQ(folder.Read("Zentrovia.txt"), expected);
}

TEST(HistoryLogTest, ExistingFileIsAppendedToAndAnEmptyOneGetsHeadings) {
    SettingsTestFolder folder;
    const std::string earlier = Utf16Le("earlier line\r\n");
    folder.Write("kept.txt", earlier);
    folder.Write("empty.txt", "");

    AppendLogRecord(folder.File("kept.txt"), kDate, Record({{SensorChannel::GPUClock, 7}}));
    AppendLogRecord(folder.File("empty.txt"), kDate, Record({{SensorChannel::GPUClock, 7}}));

    const std::string record = Utf16Le(kDate + Spaces(6) + "7\r\n");
    EXPECT_EQ(folder.Read("kept.txt"), earlier + record);
    EXPECT_EQ(folder.Read("empty.txt"), Utf16Le(Headings(kDate)) + record);
}

// A record is two bytes a character: one cut short by a full disk would shift every later line by a byte,
// so it must be taken back whole, and the next record must land where it belongs.
TEST(HistoryLogTest, ARecordThatDoesNotFitIsTakenBackWhole) {
    const std::string earlier = Utf16Le("earlier line\r\n");
    const std::string record = Utf16Le(kDate + Spaces(6) + "7\r\n");
    const std::string headings = Utf16Le(Headings(kDate));
    struct Case {
        const char* name;
        std::string before;
        std::size_t room;  // bytes the disk takes past what the file holds
        std::string after;
    };
    const Case cases[] = {
        {"one byte of the record fits", earlier, 1, earlier + record},
        {"all but the last byte fits", earlier, record.size() - 1, earlier + record},
        {"nothing fits", earlier, 0, earlier + record},
        {"a new log is cut inside its headings", "", 101, headings + record},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsTestFolder folder;
        folder.Write("Zentrovia.txt", c.before);
        const std::string path = folder.File("Zentrovia.txt");
        const SampleRecord seven = Record({{SensorChannel::GPUClock, 7}});

        InChild([&] {
            LimitFileSize(c.before.size() + c.room);
            AppendLogRecord(path, kDate, seven);
            return true;
        });
        EXPECT_EQ(folder.Read("Zentrovia.txt"), c.before);
        AppendLogRecord(path, kDate, seven);
        EXPECT_EQ(folder.Read("Zentrovia.txt"), c.after);
    }
}

TEST(HistoryLogTest, PathThatCannotBeOpenedIsSkipped) {
    SettingsTestFolder folder;
    std::filesystem::create_directory(folder.Path() / "folder");
    for (const std::string& path :
         {folder.File("missing/Zentrovia.txt"), folder.File("folder"), std::string()}) {
        AppendLogRecord(path, kDate, Record({{SensorChannel::GPUClock, 7}}));
    }
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "missing"));
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path() / "folder"));
}

}  // namespace
