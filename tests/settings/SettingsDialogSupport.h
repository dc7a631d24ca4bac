#pragma once

// One settings dialog test's world: a fresh installation folder holding the shipped "Zentrovia.xml" as the
// current directory, a private XDG config folder for the start-at-logon entry, the frozen simulated card and
// a main window (not shown) for the dialog to update.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "Zentrovia/mainwindow/CZentroviaDlg.h"
#include "core/SettingsAccess.h"
#include "tests/core/SettingsTestFolder.h"
#include "tests/support/CardSession.h"

class SettingsDialogWorld {
public:
    SettingsDialogWorld() : previousFolder_(std::filesystem::current_path()) {
        std::filesystem::copy_file(ZENTROVIA_SHIPPED_SETTINGS, folder.File(SettingsAccess::kSettingsFile));
        std::filesystem::create_directories(ConfigHome());
        const char* previousConfig = std::getenv("XDG_CONFIG_HOME");
        if (previousConfig != nullptr) previousConfig_ = previousConfig;
        setenv("XDG_CONFIG_HOME", ConfigHome().c_str(), 1);
        std::filesystem::current_path(folder.Path());
        EXPECT_TRUE(card.Connect());
        mainWindow.emplace();
    }
    ~SettingsDialogWorld() {
        mainWindow.reset();
        std::filesystem::current_path(previousFolder_);
        if (previousConfig_) {
            setenv("XDG_CONFIG_HOME", previousConfig_->c_str(), 1);
        } else {
            unsetenv("XDG_CONFIG_HOME");
        }
    }

    std::string ConfigHome() const { return folder.File("config"); }
    std::string AutostartEntry() const { return ConfigHome() + "/autostart/Zentrovia.desktop"; }
    std::string Settings() const { return folder.Read(SettingsAccess::kSettingsFile); }

    // The names in the installation folder.
    std::set<std::string> FolderNames() const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
            names.insert(entry.path().filename().string());
        return names;
    }

    void SetSetting(const std::string& path, const std::string& text) {
        SettingsAccess settings;
        ASSERT_TRUE(settings.OpenSettings() && settings.WriteSettingText(path, text) &&
                    settings.SaveSettings());
    }

    SettingsTestFolder folder;
    CardSession card{"frozen.xml"};
    std::optional<CZentroviaDlg> mainWindow;

private:
    std::filesystem::path previousFolder_;
    std::optional<std::string> previousConfig_;
};
