#pragma once

// A private X server, and the application on it through Qt's X11 platform, for the whole run of a test
// program; with a window manager (openbox) when its windows are to be minimised and restored.
//
//   const auto* const environment =
//       ::testing::AddGlobalTestEnvironment(new XApplicationEnvironment("my_tests", true));
//   XApplicationEnvironment::Server().Display()

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>

#include "tests/e2e/E2eHarness.h"

class XApplicationEnvironment : public ::testing::Environment {
public:
    XApplicationEnvironment(const char* programName, bool windowManager)
        : programName_(programName), windowManager_(windowManager) {}

    void SetUp() override {
        server_ = new XServer;
        if (windowManager_) server_->StartWindowManager();
        setenv("DISPLAY", server_->Display().c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        static int argc = 1;
        static char* argv[] = {const_cast<char*>(programName_), nullptr};
        application_ = new QApplication(argc, argv);
    }
    void TearDown() override {
        delete application_;
        delete server_;
        server_ = nullptr;
    }

    static const XServer& Server() { return *server_; }

private:
    const char* programName_;
    bool windowManager_;
    inline static XServer* server_ = nullptr;
    QApplication* application_ = nullptr;
};
