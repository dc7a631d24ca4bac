#pragma once

#include "Zentrovia/settings/MakerContacts.h"
#include "Zentrovia/settings/SettingsPage.h"

// The About page: the version, the maker's contacts and four links (two share pages, the forum, the home
// page), which open in the desktop's default handler.
class CAboutDlg : public SettingsPage {
public:
    static constexpr int kSinaLink = 1064;
    static constexpr int kTencentLink = 1065;
    static constexpr int kForumLink = 1067;
    static constexpr int kHomeLink = 1068;

    explicit CAboutDlg(const MakerContacts& contacts = BuiltInMakerContacts(), QWidget* parent = nullptr);
};
