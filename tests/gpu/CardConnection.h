#pragma once

// Connects the global GpuAccess record to a private copy of the simulated card, through the real loader, and
// records every message box the layer shows instead of showing it.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Zentrovia/gpu/DriverLoader.h"
#include "Zentrovia/gpu/GpuAccess.h"
#include "platform/MessageBox.h"
#include "tests/simgpu/SimulatedCardFolder.h"

class CardConnection {
public:
    // `card`: a file of tests/cards, or a path of its own (see GPU_TEST_CARDS for the cards of these tests).
    explicit CardConnection(const std::string& card = "default.xml") : folder_(card) {
        platform::SetMessageBoxHandler([this](const platform::MessageBoxRequest& request) {
            boxes.push_back(request);
            return platform::MessageAnswer::Ok;
        });
        gpu::UseDriverLibrary(folder_.LibraryPath());
    }
    ~CardConnection() {
        ReleaseGpuAccess();
        gpu::UseDriverLibrary("");
        g_gpuAccess = GpuAccess{};
        platform::SetMessageBoxHandler({});
    }

    GpuInitResult Connect() { return InitGpuAccess(g_gpuAccess); }
    const SimulatedCardFolder& Folder() const { return folder_; }
    std::vector<std::string> Journal() const { return folder_.JournalLines(); }

    std::vector<platform::MessageBoxRequest> boxes;

private:
    SimulatedCardFolder folder_;
};

// Runs `act` with standard output captured (the layer's diagnostics) and returns what it printed.
template <typename Act>
std::string Printed(Act act) {
    ::testing::internal::CaptureStdout();
    act();
    return ::testing::internal::GetCapturedStdout();
}

inline std::string TestCard(const std::string& name) { return std::string(GPU_TEST_CARDS) + "/" + name; }

// A connected card for one test.
class ConnectedCardTest : public ::testing::Test {
protected:
    void Connect(const std::string& card) {
        card_.reset();  // one connection at a time: the old one unloads the driver
        card_ = std::make_unique<CardConnection>(card);
        ASSERT_EQ(card_->Connect(), GpuInitResult::Running);
        ASSERT_GE(g_gpuAccess.gpuCount, 1);
    }
    // A card described in the test itself.
    void ConnectDescribed(const std::string& xml) {
        card_.reset();
        card_ = std::make_unique<CardConnection>();
        card_->Folder().WriteDescription(xml);
        ASSERT_EQ(card_->Connect(), GpuInitResult::Running);
        ASSERT_GE(g_gpuAccess.gpuCount, 1);
    }
    CardConnection& Card() { return *card_; }

private:
    std::unique_ptr<CardConnection> card_;
};
