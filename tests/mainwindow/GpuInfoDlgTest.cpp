#include <gtest/gtest.h>

#include <QCoreApplication>
#include <memory>
#include <string>
#include <vector>

#include "Zentrovia/mainwindow/CGpuInfoDlg.h"
#include "Zentrovia/mainwindow/OwnedWindows.h"
#include "gpu/GpuAccess.h"
#include "tests/controls/SkinnedWindowSupport.h"
#include "tests/support/CardSession.h"

using namespace platform;

namespace {

const QString kFirstName = "NVIDIA Simulated SG 970";
const QString kSecondName = "NVIDIA Simulated SG 750";
const QString kThirdName = "NVIDIA Simulated SG 660";

struct Fact {
    int position;
    const char* text;
};

class GpuInfoDlgTest : public ::testing::Test {
protected:
    // `description`, when given, replaces the card's description.
    void Connect(const std::string& cardFile, const std::string& description = {}) {
        card = std::make_unique<CardSession>(cardFile, description);
        ASSERT_TRUE(card->Connect());
    }
    void Open() {
        panel = std::make_unique<CGpuInfoDlg>(owner, [this] { ++clockWindowReloads; });
    }

    void Click(int x, int y) {
        panel->SendWindowMessage(WM_MOUSEMOVE, 0, MakeLParam(x, y));
        panel->SendWindowMessage(WM_LBUTTONDOWN, 0, MakeLParam(x, y));
        panel->SendWindowMessage(WM_LBUTTONUP, 0, MakeLParam(x, y));
        DeliverPosted();
    }
    // The controls post their commands to the panel, which posts its reports to the owner.
    static void DeliverPosted() {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    void ClickSelector() { Click(200, 29); }
    // Row 0 is the first item below the selector's header.
    void ClickSelectorRow(int row) { Click(200, 51 + 22 * row); }

    void ExpectFacts(const std::vector<Fact>& facts) const {
        for (const Fact& fact : facts) EXPECT_EQ(panel->FactText(fact.position), fact.text) << fact.position;
    }
    std::vector<QString> ShownFacts() const {
        std::vector<QString> texts;
        for (const auto& label : CGpuInfoDlg::kFactLabels) texts.push_back(panel->FactText(label.fact));
        return texts;
    }

    std::unique_ptr<CardSession> card;
    RecordingOwner owner;
    std::unique_ptr<CGpuInfoDlg> panel;  // goes before the card and the owner
    int clockWindowReloads = 0;
};

const std::vector<Fact> kFirstGpuFacts = {{3, "GDDR5"},    {4, "1126MHz"},  {5, "1126MHz"},
                                          {6, "355.23"},   {9, "256Bit"},   {10, "224.4GB/s"},
                                          {11, "1753MHz"}, {12, "1000MHz"}, {13, "84.04.1F.00.A4"}};
const std::vector<Fact> kSecondGpuFacts = {{3, "GDDR5"},   {4, "1020MHz"},        {5, "1020MHz"},
                                           {9, "128Bit"},  {10, "80.1GB/s"},      {11, "1252MHz"},
                                           {12, "500MHz"}, {13, "82.07.25.00.11"}};

TEST_F(GpuInfoDlgTest, PickingTheSecondGpuSelectsItShowsItsFactsAndReloadsTheClockWindows) {
    Connect("two-gpus.xml");
    Open();
    EXPECT_EQ(panel->GpuSelector().Strings(), (std::vector<QString>{"1." + kFirstName, "2." + kSecondName}));
    EXPECT_EQ(panel->GpuSelector().Header().captionText, "1." + kFirstName);
    ExpectFacts(kFirstGpuFacts);

    ClickSelector();
    ClickSelectorRow(0);
    EXPECT_EQ(g_gpuAccess.selectedGpu, 1);
    EXPECT_EQ(panel->GpuSelector().Header().captionText, "2." + kSecondName);
    ExpectFacts(kSecondGpuFacts);
    EXPECT_EQ(clockWindowReloads, 1);

    // Opening the list and closing it again is no choice.
    ClickSelector();
    ClickSelector();
    EXPECT_EQ(clockWindowReloads, 1);

    // A panel opened later names the chosen GPU in its header and offers the other one.
    panel.reset();
    Open();
    EXPECT_EQ(panel->GpuSelector().Header().captionText, "2." + kSecondName);
    ExpectFacts(kSecondGpuFacts);
    ClickSelector();
    ASSERT_EQ(panel->GpuSelector().Items().size(), 1u);
    EXPECT_EQ(panel->GpuSelector().Items()[0]->captionText, "1." + kFirstName);
}

TEST_F(GpuInfoDlgTest, OneGpuIsNamedWithoutANumberAndOffersNothingToPick) {
    Connect("default.xml");
    Open();
    EXPECT_EQ(panel->GpuSelector().Strings(), (std::vector<QString>{kFirstName}));
    ExpectFacts(kFirstGpuFacts);
    ClickSelector();
    ClickSelectorRow(0);
    EXPECT_TRUE(panel->GpuSelector().Items().empty());
    EXPECT_EQ(g_gpuAccess.selectedGpu, 0);
    EXPECT_EQ(clockWindowReloads, 0);
}

// The items keep the GPUs' own numbers and pick those GPUs, whatever their place in the selector.
TEST_F(GpuInfoDlgTest, AGpuWhoseNameCannotBeReadIsLeftOutAndTheOthersPickTheirOwnGpu) {
    Connect("first-name-unreadable.xml");
    Open();
    EXPECT_EQ(panel->GpuSelector().Strings(), (std::vector<QString>{"2." + kSecondName, "3." + kThirdName}));
    ClickSelector();
    ClickSelectorRow(0);
    EXPECT_EQ(panel->GpuSelector().Header().captionText, "3." + kThirdName);
    EXPECT_EQ(g_gpuAccess.selectedGpu, 2);
    ExpectFacts({{9, "192Bit"}, {13, "80.06.10.00.02"}});

    ClickSelector();
    ClickSelectorRow(0);
    EXPECT_EQ(g_gpuAccess.selectedGpu, 1);
    ExpectFacts({{9, "128Bit"}, {13, "82.07.25.00.11"}});
}

TEST_F(GpuInfoDlgTest, WithoutAnyReadableNameThereIsNoSelectorButTheFactsShow) {
    Connect("default.xml", R"(<SimulatedCards><Gpu/><Gpu><Memory busWidth="128"/></Gpu>
        <Failure id="0xCEEE8E9F" status="-1"/></SimulatedCards>)");
    Open();
    EXPECT_TRUE(panel->GpuSelector().Strings().empty());
    ClickSelector();
    EXPECT_TRUE(panel->GpuSelector().Items().empty());
    ExpectFacts({{9, "256Bit"}, {13, "84.04.1F.00.A4"}});
}

// The refresh reads the selected GPU's clocks again and leaves every other fact as gathered.
TEST_F(GpuInfoDlgTest, RefreshReplacesTheClocksAndBandwidthAndKeepsTheStaticFacts) {
    Connect("two-gpus.xml");
    Open();
    EXPECT_EQ(panel->TimerPeriod(CGpuInfoDlg::kRefreshTimer), CGpuInfoDlg::kRefreshPeriodMs);
    ClickSelector();
    ClickSelectorRow(0);
    const std::vector<QString> gathered = ShownFacts();

    ASSERT_TRUE(SetGpuClockOffset(100));
    ASSERT_TRUE(SetMemoryClockOffset(200));
    panel->SendWindowMessage(WM_TIMER, CGpuInfoDlg::kRefreshTimer, 0);
    ExpectFacts({{4, "1120MHz"}, {11, "1452MHz"}, {10, "92.9GB/s"}});
    const std::vector<QString> refreshed = ShownFacts();
    for (std::size_t i = 0; i < CGpuInfoDlg::kFactLabels.size(); ++i) {
        const int fact = CGpuInfoDlg::kFactLabels[i].fact;
        if (fact != 4 && fact != 10 && fact != 11) {
            EXPECT_EQ(refreshed[i], gathered[i]) << fact;
        }
    }
}

TEST_F(GpuInfoDlgTest, OpensUnderTheOwnerAndTheBackButtonReportsTheClose) {
    Connect("default.xml");
    owner.setGeometry(25, 100, 475, 440);
    Open();
    EXPECT_EQ(panel->ScreenRect(), (WindowRect{40, 535, 40 + 475, 535 + 238}));
    EXPECT_TRUE(panel->isVisible());

    Click(219, 215);
    EXPECT_EQ(owner.commands, (std::vector<WParam>{CGpuInfoDlg::kClosingCommand}));
}

// Held as the main window holds it: it follows the owner, and a close through the window manager takes the
// back button's path.
TEST_F(GpuInfoDlgTest, AsAnOwnedWindowItFollowsTheOwnerAndAWindowManagerCloseIsReportedAsTheBackButton) {
    Connect("default.xml");
    OwnedWindows owned([](OwnedWindows::Slot) { FAIL() << "the panel has a close button"; });
    ASSERT_TRUE(owned.Open(OwnedWindows::GpuInfo, [this] { return new CGpuInfoDlg(owner); }));
    CDialogBase* held = owned.Window(OwnedWindows::GpuInfo);

    owned.FollowOwner(WindowRect{100, 50, 575, 490});
    EXPECT_EQ(held->ScreenRect(), (WindowRect{115, 485, 115 + 475, 485 + 238}));

    held->close();
    DeliverPosted();
    EXPECT_EQ(owner.commands, (std::vector<WParam>{CGpuInfoDlg::kClosingCommand}));
}

}  // namespace
