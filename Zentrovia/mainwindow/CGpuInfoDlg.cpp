#include "Zentrovia/mainwindow/CGpuInfoDlg.h"

#include <algorithm>

#include "Zentrovia/controls/ScreenFit.h"
#include "gpu/GpuAccess.h"

using namespace platform;

namespace {

constexpr QRgb kFactColor = 0xFFB4B4B4;
constexpr double kFactPoints = 8;

std::vector<std::string> GatheredFacts() {
    std::vector<std::string> facts;
    GatherGpuInfo(g_gpuAccess, facts);
    return facts;
}

}  // namespace

CGpuInfoDlg::CGpuInfoDlg(MessageWindow& owner, std::function<void()> reloadClockWindows)
    : CDialogBase("ImageRes/gpuinfo_main.png", &owner),
      owner_(owner),
      reloadClockWindows_(std::move(reloadClockWindows)) {
    setWindowTitle("Zentrovia GPU Information");
    const std::vector<QString> names = ReadGpuNames();
    CreateAt(backButton_, this, kBackButtonPlacement);
    SetCloseButton(kBackButton);
    for (std::size_t i = 0; i < kFactLabels.size(); ++i) {
        const WindowRect& r = kFactLabels[i].rect;
        CStaticText& label = factLabels_[i];
        label.CreateIn(this, kFactLabel, true, r.left, r.top, r.right, r.bottom, QString(), QString());
        label.textColor = kFactColor;
        label.alignment = CStaticText::Near;
        label.fontSize = kFactPoints;
    }
    ShowFacts(GatheredFacts());
    StartTimer(kRefreshTimer, kRefreshPeriodMs, TimerRun::WhileSeen);
    // After the labels, so that the open column is drawn over them.
    PlaceGpuSelector(names);
    PlaceUnder(owner.ScreenRect());
}

std::vector<QString> CGpuInfoDlg::ReadGpuNames() {
    std::vector<QString> names;
    for (int gpu = 0; gpu < g_gpuAccess.gpuCount; ++gpu) {
        const std::string name = ReadGpuName(g_gpuAccess.gpuHandles[gpu]);
        if (name.empty()) continue;
        const QString number = g_gpuAccess.gpuCount > 1 ? QString("%1.").arg(gpu + 1) : QString();
        names.push_back(number + QString::fromStdString(name));
        selectorGpus_.push_back(gpu);
    }
    return names;
}

void CGpuInfoDlg::PlaceGpuSelector(const std::vector<QString>& names) {
    if (names.empty()) return;
    const WindowRect& r = kSelectorRect;
    gpuSelector_.SetStrings(names, this, r.left, r.top, r.right, r.bottom);
    // The header names the GPU the program works on, which an earlier panel may have changed.
    const auto selected = std::find(selectorGpus_.begin(), selectorGpus_.end(), g_gpuAccess.selectedGpu);
    if (selected != selectorGpus_.end())
        gpuSelector_.Select(static_cast<int>(selected - selectorGpus_.begin()));
}

void CGpuInfoDlg::PlaceUnder(const WindowRect& ownerFrame) {
    setGeometry(
        FittedOnScreen(*this, QRect(ownerFrame.left + kRightOfOwner, ownerFrame.bottom - kOverlapWithOwner,
                                    ownerFrame.Width(), kHeight)));
    show();
    raise();
}

int CGpuInfoDlg::LabelOf(int fact) {
    for (std::size_t i = 0; i < kFactLabels.size(); ++i) {
        if (kFactLabels[i].fact == fact) return static_cast<int>(i);
    }
    return -1;
}

QString CGpuInfoDlg::FactText(int fact) const {
    const int label = LabelOf(fact);
    return label < 0 ? QString() : factLabels_[static_cast<std::size_t>(label)].captionText;
}

// A list shorter than the full report leaves the labels as they are.
void CGpuInfoDlg::ShowFacts(const std::vector<std::string>& facts) {
    if (facts.size() < static_cast<std::size_t>(kGpuInfoFactCount)) return;
    for (std::size_t i = 0; i < kFactLabels.size(); ++i) {
        factLabels_[i].captionText = QString::fromStdString(facts[kFactLabels[i].fact]);
    }
}

void CGpuInfoDlg::OnTimer(unsigned timerId) {
    if (timerId != kRefreshTimer) return;
    std::vector<std::string> refreshed;
    RefreshGpuInfo(refreshed);
    if (refreshed.size() < kRefreshedFacts.size()) return;
    for (std::size_t entry = 0; entry < kRefreshedFacts.size(); ++entry) {
        const auto label = static_cast<std::size_t>(LabelOf(kRefreshedFacts[entry]));
        factLabels_[label].captionText = QString::fromStdString(refreshed[entry]);
    }
    RepaintNow();
}

void CGpuInfoDlg::OnCommand(WParam wParam, LParam) {
    switch (LowWord(wParam)) {
        case kBackButton: owner_.PostWindowMessage(WM_COMMAND, kClosingCommand, 0); break;
        case kGpuSelector: SelectGpu(); break;
        default: break;  // the selector's header and items report their plain clicks too
    }
}

// The selector offers a pick only with two names or more, so only where there are several GPUs.
void CGpuInfoDlg::SelectGpu() {
    g_gpuAccess.selectedGpu = selectorGpus_[static_cast<std::size_t>(gpuSelector_.SelectedIndex())];
    ShowFacts(GatheredFacts());
    RepaintNow();
    if (reloadClockWindows_) reloadClockWindows_();
}
