#pragma once

#include <array>
#include <string>

#include "Zentrovia/controls/CButtonEx.h"
#include "Zentrovia/controls/CDialogBase.h"
#include "Zentrovia/controls/ControlPlacement.h"
#include "Zentrovia/monitor/CWaveformDisplay.h"
#include "Zentrovia/monitor/MonitorSettings.h"
#include "Zentrovia/monitor/SensorSampler.h"
#include "core/SettingsAccess.h"

// The hardware monitor: four graphs of the channels chosen in the settings, fed by one sampling tick per
// period while the window can be seen or the history log is on. It opens beside its owner (the main window),
// follows it there, and tells it about its close button with WM_COMMAND 1027; the owner destroys it. Settings
// are read once, when it is built.
class CMonitorDlg : public CDialogBase {
public:
    enum : unsigned {
        kCloseButton = 3000,
        kSamplingGraph = 3001,  // graph 0: its timer ticks run the sampling
        kOtherGraphs = 2000,
        kClosingCommand = 1027,
    };
    static constexpr unsigned kSamplingTimer = CWaveformDisplay::kSharedTimer;
    static constexpr int kWidth = 379;
    static constexpr int kHeight = 672;
    static constexpr ControlPlacement kCloseButtonPlacement = {
        kCloseButton, {321, 0, 351, 30}, "ImageRes/lockset_close.png", true};
    static constexpr platform::WindowRect kGraphRects[kGraphSlotCount] = {
        {55, 73, 303, 154}, {55, 213, 303, 294}, {55, 363, 303, 444}, {55, 503, 303, 584}};
    // Its left edge lies this far inside the owner's right edge.
    static constexpr int kOverlapWithOwner = 20;

    // Loads the monitor settings from `settingsFile`, starts sampling and, with an owner, opens beside it.
    explicit CMonitorDlg(platform::MessageWindow* owner,
                         const std::string& settingsFile = SettingsAccess::kSettingsFile);

    // Places the window with its left edge kOverlapWithOwner pixels inside the right edge of `ownerFrame`
    // (screen coordinates), level with its top, and shows it on top.
    void PlaceBeside(const platform::WindowRect& ownerFrame);
    void FollowOwner(const platform::WindowRect& ownerFrame) override { PlaceBeside(ownerFrame); }

    // New settings from the settings dialog: the timer restarts with the new period, the log settings are
    // replaced, each graph takes its slot's caption and limits and loses its history when its channel
    // changes.
    void ApplySettings(const MonitorSettings& settings);
    const MonitorSettings& Settings() const { return settings_; }

    platform::LResult WindowProc(unsigned message, platform::WParam wParam, platform::LParam lParam) override;

    CButtonEx closeButton;
    std::array<CWaveformDisplay, kGraphSlotCount> graphs;

protected:
    void OnCommand(platform::WParam wParam, platform::LParam lParam) override;
    // The monitor is not dragged by its background: presses and moves all reach the window.
    bool InterceptPress(QPoint, QPoint) override { return false; }

private:
    void StartSampling();
    void ShowSlots();
    void RunSamplingTick();
    void FollowMouse(int x, int y);

    platform::MessageWindow* owner_;
    MonitorSettings settings_;
    SensorSampler sampler_;
};
