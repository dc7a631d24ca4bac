#include "Zentrovia/monitor/CMonitorDlg.h"

#include <algorithm>

#include "Zentrovia/controls/ScreenFit.h"

using namespace platform;

CMonitorDlg::CMonitorDlg(MessageWindow* owner, const std::string& settingsFile)
    : CDialogBase("ImageRes/monitor_main.png", owner), owner_(owner) {
    setWindowTitle("Zentrovia Monitor");
    resize(kWidth, kHeight);
    CreateAt(closeButton, this, kCloseButtonPlacement);
    SetCloseButton(kCloseButton);
    for (int i = 0; i < kGraphSlotCount; ++i) {
        const WindowRect& r = kGraphRects[i];
        graphs[i].CreateIn(this, i == 0 ? kSamplingGraph : kOtherGraphs, false, r.left, r.top, r.right,
                           r.bottom, "", "");
    }
    settings_ = LoadMonitorSettings(settingsFile);
    StartSampling();
    ShowSlots();
    if (owner_ != nullptr) PlaceBeside(owner_->ScreenRect());
}

void CMonitorDlg::PlaceBeside(const WindowRect& ownerFrame) {
    setGeometry(
        FittedOnScreen(*this, QRect(ownerFrame.right - kOverlapWithOwner, ownerFrame.top, kWidth, kHeight)));
    show();
    raise();
}

void CMonitorDlg::ApplySettings(const MonitorSettings& settings) {
    for (int i = 0; i < kGraphSlotCount; ++i) {
        if (settings.graphSlots[i].channel != settings_.graphSlots[i].channel) graphs[i].ClearHistory();
    }
    settings_ = settings;
    StartSampling();
    ShowSlots();
    RepaintNow();
}

void CMonitorDlg::StartSampling() {
    // The graphs need samples only while they can be seen; the history log needs every one.
    StartTimer(kSamplingTimer, TimerPeriodOf(settings_.samplingPeriod),
               settings_.logToFile ? TimerRun::Always : TimerRun::WhileSeen);
}

void CMonitorDlg::ShowSlots() {
    for (int i = 0; i < kGraphSlotCount; ++i) {
        const GraphSlot& slot = settings_.graphSlots[i];
        graphs[i].captionLabel.captionText = QString::fromStdString(slot.caption);
        graphs[i].SetRange(slot.max, slot.min);
    }
}

void CMonitorDlg::OnCommand(WParam wParam, LParam) {
    switch (LowWord(wParam)) {
        case kCloseButton:
            if (owner_ != nullptr) owner_->PostWindowMessage(WM_COMMAND, kClosingCommand, 0);
            break;
        case kSamplingGraph: RunSamplingTick(); break;
        default: break;  // the other graphs' ticks: one sampling per period is enough
    }
}

void CMonitorDlg::RunSamplingTick() {
    sampler_.SampleSensors(settings_, [this](int slot, int value, const std::string& time) {
        graphs[slot].AddSample(value, time);
    });
}

LResult CMonitorDlg::WindowProc(unsigned message, WParam wParam, LParam lParam) {
    const LResult result = CDialogBase::WindowProc(message, wParam, lParam);
    if (message == WM_MOUSEMOVE) {
        const auto packed = static_cast<std::uintmax_t>(lParam);
        FollowMouse(static_cast<int>(LowWord(packed)), static_cast<int>(HighWord(packed)));
    }
    return result;
}

// One cursor for all four graphs: once the mouse is over any graph, every graph draws its cursor line at the
// mouse's x for as long as the mouse stays left of the graphs' right edge.
void CMonitorDlg::FollowMouse(int x, int y) {
    auto anyHovered = [this] {
        return std::any_of(graphs.begin(), graphs.end(), [](const CWaveformDisplay& g) { return g.hovered; });
    };
    if (anyHovered()) {
        for (CWaveformDisplay& graph : graphs) graph.OnMouseMove(0, x, y);
        for (CWaveformDisplay& graph : graphs) {
            graph.hovered = x < graph.rect.right;
            graph.Invalidate();  // the cursor moved, or went
        }
    }
    if (std::all_of(graphs.begin(), graphs.end(), [](const CWaveformDisplay& g) { return g.mouseLeft; })) {
        for (CWaveformDisplay& graph : graphs) graph.hovered = false;
    }
}
