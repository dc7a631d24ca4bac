#include <gtest/gtest.h>

#include "Zentrovia/fan/FanReadAlert.h"
#include "tests/support/CardSession.h"

namespace {

std::vector<std::string> Texts(const std::vector<platform::MessageBoxRequest>& boxes) {
    std::vector<std::string> texts;
    for (const auto& box : boxes) texts.push_back(box.text);
    return texts;
}

// One box per failure episode: a failure with a message opens the episode and shows it; later failures,
// whatever their status, show nothing until a read succeeds; silent failures neither open nor end one.
TEST(FanReadAlertTest, OneBoxPerFailureEpisode) {
    CardSession session;  // records the boxes
    for (int code : {-4, -1, -1, -5, -101, 0, 0, -10, -1, 0, -5}) ReportFanRead({code});
    EXPECT_EQ(Texts(session.boxes),
              (std::vector<std::string>{"NVAPI读取GPU温度失败: ", "Handle passed has been invalidated .",
                                        "程序参数错误."}));
}

// Every reader of the fan shares the episode: readouts and graphs reading while the box is open (its own
// event loop) and after it show nothing more, and the readings still give their value.
TEST(FanReadAlertTest, ReadersInsideAndAfterTheBoxShowNoOther) {
    CardSession card("failing-fan-reads.xml");
    ASSERT_TRUE(card.Connect());
    std::vector<int> readInsideBox;
    card.onBox = [&](const platform::MessageBoxRequest&) {
        readInsideBox.push_back(ReadForDisplay(ReadingChannel::FanLevel));
        readInsideBox.push_back(ReadForDisplay(ReadingChannel::FanTachometer));
    };

    EXPECT_EQ(ReadForDisplay(ReadingChannel::FanLevel), 0);
    for (int tick = 0; tick < 20; ++tick) ReadForDisplay(ReadingChannel::FanLevel);

    ASSERT_EQ(card.boxes.size(), 1u);
    EXPECT_EQ(card.boxes[0].caption, "NVAPI信息");
    ASSERT_EQ(readInsideBox.size(), 2u);
    EXPECT_EQ(readInsideBox[0], 0);
    EXPECT_GT(readInsideBox[1], 0) << "the tachometer is read before the failing cooler settings";
}

}  // namespace
