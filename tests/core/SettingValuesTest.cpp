#include <gtest/gtest.h>

#include "core/SettingValues.h"

namespace {

struct ValueCase {
    const char* text;
    int decimal;
    bool flagComparedWithZero;
    bool flagReadAsDecimal;
};

const ValueCase kCases[] = {
    {"0", 0, false, false},
    {"00", 0, true, false},
    {"", 0, true, false},
    {"on", 0, true, false},
    {"1", 1, true, true},
    {"1200abc", 1200, true, true},
    {"  42", 42, true, true},
    {"\t\n7", 7, true, true},
    {"-15", -15, true, true},
    {"+8", 8, true, true},
    {"- 8", 0, true, false},
    {"0x10", 0, true, false},
    {"99999999999", 2147483647, true, true},
    {"-99999999999", -2147483647 - 1, true, true},
};

TEST(SettingValues, ReadsEveryFormLikeTheCLibrary) {
    for (const ValueCase& c : kCases) {
        SCOPED_TRACE(std::string("text \"") + c.text + "\"");
        EXPECT_EQ(DecimalSetting(c.text), c.decimal);
        EXPECT_EQ(FlagSetting(c.text), c.flagComparedWithZero);
        EXPECT_EQ(FlagSetting(c.text, FlagForm::ReadAsDecimal), c.flagReadAsDecimal);
    }
}

TEST(SettingValues, VersionsCompareAsNumbersNotText) { EXPECT_GT(DecimalSetting("10"), DecimalSetting("9")); }

TEST(SettingValues, WritersUseThePlainDecimalForm) {
    EXPECT_EQ(DecimalText(-40), "-40");
    EXPECT_EQ(DecimalText(0), "0");
    EXPECT_EQ(FlagText(true), "1");
    EXPECT_EQ(FlagText(false), "0");
}

}  // namespace
