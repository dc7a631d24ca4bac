#pragma once

#include <memory>
#include <string>

// One access to an XML settings document ("Zentrovia.xml", or the downloaded update manifest), carried out
// within a single operation: open, read or change what the operation needs, save once if it changed
// something, close. Nothing is cached between accesses.
//
// Any failing step ends the access: that step and every later one return false, and a save is refused,
// so a writing operation that fails before its save leaves the file as it was.
class SettingsAccess {
public:
    static constexpr const char* kSettingsFile = "Zentrovia.xml";

    SettingsAccess();
    ~SettingsAccess();
    SettingsAccess(const SettingsAccess&) = delete;
    SettingsAccess& operator=(const SettingsAccess&) = delete;

    // Loads the document; a relative name resolves in the current directory (the installation folder),
    // except kSettingsFile, the user's settings, which follows platform/UserFiles.h (seeded from the
    // installation's copy at the first start with a read-only installation).
    bool OpenSettings(const std::string& fileName = kSettingsFile);

    // Element text by absolute path, such as "/Zentrovia/FanDlg/EnableFan".
    bool ReadSettingText(const std::string& path, std::string& text);
    // Replaces the element's whole content with one text node.
    bool WriteSettingText(const std::string& path, const std::string& text);

    bool ReadSettingAttribute(const std::string& path, const std::string& name, std::string& value);
    // Replaces the attribute, or adds it when the element does not have it yet.
    bool WriteSettingAttribute(const std::string& path, const std::string& name, const std::string& value);

    // Reads a decimal element or attribute (see DecimalSetting).
    bool ReadSettingDecimal(const std::string& path, int& value);
    bool ReadSettingDecimalAttribute(const std::string& path, const std::string& name, int& value);

    // Replaces the file it was opened from atomically.
    bool SaveSettings();
    void CloseSettings();

private:
    bool Fail();

    struct Document;
    std::unique_ptr<Document> document_;
    std::string fileName_;
};
