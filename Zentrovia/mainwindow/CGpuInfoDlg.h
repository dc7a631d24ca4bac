#pragma once

#include <QString>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "Zentrovia/controls/CButtonEx.h"
#include "Zentrovia/controls/CDialogBase.h"
#include "Zentrovia/controls/CStaticText.h"
#include "Zentrovia/controls/ControlPlacement.h"
#include "Zentrovia/mainwindow/CMenuList.h"

// The panel of card facts under the main window: ten facts of the selected GPU, three of them (GPU clock,
// memory clock, bandwidth) refreshed every second, and, when the computer has several GPUs, the selector
// that picks the GPU the whole program works on. A GPU whose name cannot be read is left out of the
// selector; the others keep their numbers. The back button, which a close through the window manager also
// stands for, tells the owner with WM_COMMAND 1025; the owner destroys the panel.
class CGpuInfoDlg : public CDialogBase {
public:
    enum : unsigned {
        kBackButton = 3009,
        kFactLabel = 2000,
        kGpuSelector = CMenuList::kListId,
        kClosingCommand = 1025,
    };
    static constexpr unsigned kRefreshTimer = 500;
    static constexpr unsigned kRefreshPeriodMs = 1000;
    static constexpr int kHeight = 238;
    // Under the owner: this far right of its left edge, overlapping its bottom edge by this much.
    static constexpr int kRightOfOwner = 15;
    static constexpr int kOverlapWithOwner = 5;

    static constexpr ControlPlacement kBackButtonPlacement = {
        kBackButton, {168, 205, 270, 226}, "ImageRes/gpuinfo_back.png"};
    static constexpr platform::WindowRect kSelectorRect{113, 18, 330, 40};
    // Each label shows the fact at this position of the gathered list.
    struct FactLabelPlacement {
        int fact;
        platform::WindowRect rect;
    };
    static constexpr std::array<FactLabelPlacement, 10> kFactLabels = {{
        {3, {90, 95, 216, 114}},     // memory type
        {2, {90, 76, 216, 95}},      // memory size
        {4, {90, 114, 216, 133}},    // GPU clock
        {5, {90, 133, 216, 152}},    // base clock
        {6, {90, 152, 216, 172}},    // driver version
        {9, {234, 76, 340, 95}},     // bus width
        {10, {234, 95, 340, 114}},   // bandwidth
        {11, {234, 114, 340, 133}},  // memory clock
        {12, {234, 133, 340, 152}},  // largest memory offset
        {13, {234, 152, 340, 172}},  // video BIOS version
    }};
    // The facts that the refresh's three entries replace, in the refresh's order.
    static constexpr std::array<int, 3> kRefreshedFacts = {4, 11, 10};

    // `reloadClockWindows` runs after the user has picked another GPU: it is where the clock and voltage
    // windows, when open, reload their sliders for the new GPU.
    explicit CGpuInfoDlg(platform::MessageWindow& owner, std::function<void()> reloadClockWindows = {});

    // Places the panel under `ownerFrame` (screen coordinates), as wide as it, and shows it on top.
    void PlaceUnder(const platform::WindowRect& ownerFrame);
    void FollowOwner(const platform::WindowRect& ownerFrame) override { PlaceUnder(ownerFrame); }

    // The text shown for the fact at `fact` of the gathered list; empty for a fact the panel does not show.
    QString FactText(int fact) const;
    // Absent (never placed) when no GPU name could be read.
    const CMenuList& GpuSelector() const { return gpuSelector_; }

protected:
    void OnCommand(platform::WParam wParam, platform::LParam lParam) override;
    void OnTimer(unsigned timerId) override;
    // The panel is not dragged by its background.
    bool InterceptPress(QPoint, QPoint) override { return false; }

private:
    // The index in kFactLabels of the label showing `fact`, or -1.
    static int LabelOf(int fact);
    // The selector's texts, GPU by GPU, leaving out the names that cannot be read; fills selectorGpus_.
    std::vector<QString> ReadGpuNames();
    void PlaceGpuSelector(const std::vector<QString>& names);
    void ShowFacts(const std::vector<std::string>& facts);
    void SelectGpu();

    platform::MessageWindow& owner_;
    std::function<void()> reloadClockWindows_;
    CButtonEx backButton_;
    std::array<CStaticText, kFactLabels.size()> factLabels_;
    CMenuList gpuSelector_;
    // The GPU index of each selector text.
    std::vector<int> selectorGpus_;
};
