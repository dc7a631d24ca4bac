#pragma once

// One test's simulated card: a private copy of the card in a folder of its own, reached through the real
// driver loader by the global GpuAccess record. While it lives, message boxes are recorded instead of shown
// (and answered OK); when it goes, the driver is released and the record, the message-box handler and the
// fan-read episode are as at program start again.
//
//   CardSession card("frozen.xml");             // a file of tests/cards, or a path of its own
//   CardSession card("default.xml", xml);       // the description given in the test
//   ASSERT_TRUE(card.Connect());            // the driver's result: kLibraryNotFound ends the program
//   card.boxes, card.Journal(), Printed([] { ReadThermalPolicy(thermal); })
//
// Needs the compile definitions of zentrovia_use_simulated_card() (tests/simgpu/SimulatedCard.cmake) and
// links zentrovia_fan.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Zentrovia/fan/FanReadAlert.h"
#include "gpu/DriverLoader.h"
#include "gpu/GpuAccess.h"
#include "platform/MessageBox.h"
#include "tests/simgpu/SimulatedCardFolder.h"

class CardSession {
public:
    explicit CardSession(const std::string& card = "default.xml", const std::string& description = {})
        : folder_(card) {
        if (!description.empty()) folder_.WriteDescription(description);
        platform::SetMessageBoxHandler([this](const platform::MessageBoxRequest& request) {
            boxes.push_back(request);
            if (onBox) onBox(request);
            return platform::MessageAnswer::Ok;
        });
        gpu::UseDriverLibrary(folder_.LibraryPath());
    }
    ~CardSession() {
        ReleaseGpuAccess();
        gpu::UseDriverLibrary("");
        g_gpuAccess = GpuAccess{};
        platform::SetMessageBoxHandler({});
        ResetFanReadEpisode();
    }
    CardSession(const CardSession&) = delete;
    CardSession& operator=(const CardSession&) = delete;

    // Connects the global record; the driver's result.
    GpuResult Connect() { return InitGpuAccess(g_gpuAccess); }

    const SimulatedCardFolder& Folder() const { return folder_; }
    std::vector<std::string> Journal() const { return folder_.JournalLines(); }

    std::vector<platform::MessageBoxRequest> boxes;
    // Runs inside each box, as the code after a box's own event loop would.
    std::function<void(const platform::MessageBoxRequest&)> onBox;

private:
    SimulatedCardFolder folder_;
};

// Runs `act` with the diagnostic lines switched on and standard output captured; returns what it wrote.
template <typename Act>
std::string Printed(Act act) {
    setenv("ZENTROVIA_DIAGNOSTICS", "1", 1);
    ::testing::internal::CaptureStdout();
    act();
    std::string out = ::testing::internal::GetCapturedStdout();
    unsetenv("ZENTROVIA_DIAGNOSTICS");
    return out;
}

// A test with a connected card that it may swap for another.
class ConnectedCardTest : public ::testing::Test {
protected:
    void Connect(const std::string& card) { ConnectDescribed(card, {}); }
    // A card described in the test itself.
    void ConnectDescribed(const std::string& xml) { ConnectDescribed("default.xml", xml); }
    CardSession& Card() { return *card_; }

private:
    void ConnectDescribed(const std::string& card, const std::string& xml) {
        card_.reset();  // one connection at a time: the old one unloads the driver
        card_ = std::make_unique<CardSession>(card, xml);
        ASSERT_NE(card_->Connect().code, driver::kLibraryNotFound);
        ASSERT_GE(g_gpuAccess.gpuCount, 1);
    }

    std::unique_ptr<CardSession> card_;
};

// An idle card with pinned readings; the idle voltage lies 500 µV above a whole millivolt.
inline const std::string kIdleCard = R"(<SimulatedCards>
  <Gpu>
    <Memory sizeMB="4096" usedMB="612"/>
    <GraphicsClock idleKHz="135000"/>
    <MemoryClock idleKHz="405000"/>
    <Voltage idleMicrovolts="856500"/>
    <Power idleUse="8000"/>
    <Frozen temperatureC="55" gpu="2" memory="1"/>
  </Gpu>
</SimulatedCards>
)";
