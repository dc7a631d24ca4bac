#pragma once

// The overclock behaviour on its own: unplaced controls, the simulated card through the real driver loader,
// a copy of the shipped settings file, and the main window's curve control over the card's cooler with a
// timer that only records. Message boxes are answered with `answer` and their texts kept in `boxes`.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Zentrovia/fan/FanController.h"
#include "Zentrovia/fan/GpuFanDevice.h"
#include "Zentrovia/overclock/ClockSettings.h"
#include "Zentrovia/overclock/OverclockControls.h"
#include "platform/MessageBox.h"
#include "tests/core/SettingsTestFolder.h"
#include "tests/support/CardSession.h"

class RecordingFanTimer : public FanTimer {
public:
    void StartFanTimer(int periodMs) override { runningPeriod = periodMs; }
    void StopFanTimer() override { runningPeriod.reset(); }
    std::optional<int> runningPeriod;
};

class OverclockTest : public ::testing::Test {
protected:
    OverclockTest() { std::filesystem::copy_file(SHIPPED_SETTINGS, SettingsFile()); }

    // Connects `card` (a file of tests/cards, or a description given here) and fills the sliders from it.
    void Open(const std::string& card = "frozen.xml", const std::string& description = {}) {
        Connect(card, description);
        settings.emplace(controls, fan, SettingsFile());
        settings->LoadCardState(true);
    }
    // `state`: the card's state file before it connects, what an earlier run left set.
    void Connect(const std::string& card, const std::string& description = {},
                 const std::string& state = {}) {
        session.emplace(card, description);
        if (!state.empty()) session->Folder().WriteFile("simgpu.state", state);
        ASSERT_TRUE(session->Connect());
        platform::SetMessageBoxHandler([this](const platform::MessageBoxRequest& request) {
            boxes.push_back(request.text);
            return answer;
        });
    }

    std::string SettingsFile() const { return folder.File("Zentrovia.xml"); }
    std::vector<std::string> Journal() const { return session->Journal(); }
    void ClearJournal() const { session->Folder().WriteFile("simgpu.journal", ""); }
    // The journal lines of one call.
    std::vector<std::string> Sets(const std::string& call) const {
        std::vector<std::string> lines = Journal();
        std::erase_if(lines, [&](const std::string& line) { return !line.starts_with(call + " "); });
        return lines;
    }
    static PstatePair CardClocks() {
        PstatePair clocks{};
        EXPECT_TRUE(ReadPstateClocks(g_gpuAccess, clocks, 0));
        return clocks;
    }
    bool Apply() { return settings->ApplySettings(nullptr); }

    SettingsTestFolder folder;
    RecordingFanTimer timer;
    GpuFanDevice device;
    FanController fan{timer, device, SettingsFile()};
    ClockControls controls;
    std::optional<CardSession> session;
    std::optional<ClockSettings> settings;
    platform::MessageAnswer answer = platform::MessageAnswer::Yes;
    std::vector<std::string> boxes;
};

// The default card: graphics base 1126 MHz, memory base 1752.5 MHz, offsets -200..+250 and -500..+1000 MHz,
// power 50..110 % (default 100), thermal 60..91 degrees (default 83), coolers 30..100 %.
inline constexpr int kBaseGpuClock = 1126;
inline constexpr int kBaseMemoryClock = 1753;
