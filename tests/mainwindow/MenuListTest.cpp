#include <gtest/gtest.h>

#include <algorithm>

#include "Zentrovia/controls/CButtonEx.h"
#include "Zentrovia/mainwindow/CMenuList.h"
#include "tests/controls/ControlsTestSupport.h"

using namespace platform;

namespace {

// The list where the GPU information panel places it: a header of 217 x 22, items of 183 x 22 below.
constexpr WindowRect kList{113, 18, 330, 40};
constexpr int kRow = kList.bottom - kList.top;

class MenuListTest : public ::testing::Test {
protected:
    void Place(const std::vector<QString>& texts) {
        list.SetStrings(texts, &host, kList.left, kList.top, kList.right, kList.bottom);
    }
    void ClickHeader() { host.Click(200, 29); }
    // Row 0 is the first item below the header.
    void ClickRow(int row) { host.Click(200, RowCentre(row)); }
    static int RowCentre(int row) { return kList.bottom + row * kRow + kRow / 2; }

    // The texts of the shown items, top to bottom.
    std::vector<QString> ShownItems() const {
        std::vector<QString> texts;
        for (const auto& item : list.Items()) {
            if (item->showState == CControls::kShown) texts.push_back(item->captionText);
        }
        return texts;
    }
    // The commands the host got other than the plain clicks of the header and the items.
    int ListCommands() const {
        return static_cast<int>(
            std::count(host.posted.begin(), host.posted.end(), Command(CMenuList::kListId)));
    }

    RecordingHost host;
    CMenuList list;
};

TEST_F(MenuListTest, PickingSwapsThePickedTextWithTheHeadersAndReportsTheChoice) {
    Place({"A", "B", "C"});
    EXPECT_EQ(list.Header().captionText, "A");
    EXPECT_TRUE(list.Items().empty());

    ClickHeader();
    EXPECT_EQ(ShownItems(), (std::vector<QString>{"B", "C"}));
    EXPECT_EQ(list.Items()[0]->rect, (WindowRect{130, 40, 313, 62}));
    EXPECT_EQ(list.Items()[1]->rect, (WindowRect{130, 62, 313, 84}));

    ClickRow(1);
    EXPECT_EQ(list.Header().captionText, "C");
    EXPECT_EQ(list.SelectedIndex(), 2);
    EXPECT_FALSE(list.IsOpen());
    EXPECT_TRUE(ShownItems().empty());
    ASSERT_GE(host.posted.size(), 2u);
    EXPECT_EQ(host.posted.back(), Command(CMenuList::kListId)) << "after the item's own click";
    EXPECT_EQ(host.posted[host.posted.size() - 2], Command(CMenuList::kHeaderId + 2));
    EXPECT_EQ(ListCommands(), 1);

    ClickHeader();
    EXPECT_EQ(ShownItems(), (std::vector<QString>{"B", "A"}));
    ClickRow(1);
    EXPECT_EQ(list.Header().captionText, "A");
    EXPECT_EQ(list.SelectedIndex(), 0);
    EXPECT_EQ(ListCommands(), 2);
}

// A header click is no pick: the host must not see the list's command for it.
TEST_F(MenuListTest, HeaderClicksOpenCloseAndOpenWithoutReportingAChoice) {
    Place({"A", "B", "C"});
    std::vector<bool> open;
    for (int i = 0; i < 3; ++i) {
        ClickHeader();
        open.push_back(list.IsOpen());
    }
    EXPECT_EQ(open, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(ShownItems(), (std::vector<QString>{"B", "C"}));
    EXPECT_EQ(list.Items().size(), 2u) << "the items are made once";
    EXPECT_EQ(ListCommands(), 0);
    EXPECT_EQ(list.SelectedIndex(), 0);
}

TEST_F(MenuListTest, HiddenItemsIgnoreTheMouseAndAreNotDrawnSoClicksReachWhatLiesBelow) {
    CButtonEx below;
    below.CreateIn(&host, 4000, true, 120, 40, 320, 84, QString(), QString());
    Place({"A", "B", "C"});
    ClickHeader();
    ClickHeader();
    ASSERT_FALSE(list.IsOpen());
    host.posted.clear();

    ClickRow(1);
    EXPECT_EQ(host.posted, (std::vector<PostedMessage>{Command(4000)}));
    EXPECT_EQ(list.Header().captionText, "A");
    for (const auto& item : list.Items()) EXPECT_FALSE(item->hovered || item->buttonDown);

    const QImage picture = host.Paint(400, 120);
    for (int row = 0; row < 2; ++row) EXPECT_EQ(qAlpha(picture.pixel(140, RowCentre(row))), 0) << row;
}

// The column is a gradient from red at its top to near black at its bottom; the item under the mouse is
// tinted, the others let the gradient show.
TEST_F(MenuListTest, OpenColumnDrawsTheGradientAndTintsTheHoveredItem) {
    Place({"A", "B", "C"});
    ClickHeader();
    const int right = kList.right - CMenuList::kDropInset - 1;  // beside the centred texts
    QImage picture = host.Paint(400, 120);
    EXPECT_NEAR(qRed(picture.pixel(right, kList.bottom)), 0xBC, 10);
    EXPECT_NEAR(qRed(picture.pixel(right, kList.bottom + 2 * kRow - 1)), 0x02, 10);
    EXPECT_EQ(qAlpha(picture.pixel(right + 1, RowCentre(0))), 0) << "the column is narrower than the header";

    host.Send(WM_MOUSEMOVE, 200, RowCentre(0));
    ASSERT_TRUE(list.Items()[0]->hovered);
    picture = host.Paint(400, 120);
    EXPECT_GT(qGreen(picture.pixel(right, RowCentre(0))), 0x40) << "tinted";
    EXPECT_LT(qGreen(picture.pixel(right, RowCentre(1))), 0x18) << "the gradient only";
}

TEST_F(MenuListTest, SelectPutsTheTextInTheHeaderAndTheOthersInTheColumnWithoutReportingIt) {
    Place({"A", "B", "C"});
    list.Select(2);
    EXPECT_EQ(list.Header().captionText, "C");
    ClickHeader();
    EXPECT_EQ(ShownItems(), (std::vector<QString>{"B", "A"}));
    ClickRow(1);
    EXPECT_EQ(list.SelectedIndex(), 0);

    // With the items made, the item offering the text gives it up for the header's.
    list.Select(1);
    EXPECT_EQ(list.Header().captionText, "B");
    EXPECT_EQ(ShownItems(), std::vector<QString>{}) << "the column stays closed";
    ClickHeader();
    EXPECT_EQ(ShownItems(), (std::vector<QString>{"A", "C"}));
    EXPECT_EQ(ListCommands(), 1) << "only the pick is reported";
}

TEST_F(MenuListTest, OneTextOpensAnEmptyColumnWithNothingToPick) {
    Place({"A"});
    ClickHeader();
    ClickRow(0);
    EXPECT_TRUE(list.Items().empty());
    EXPECT_EQ(list.Header().captionText, "A");
    EXPECT_EQ(ListCommands(), 0);
}

}  // namespace
