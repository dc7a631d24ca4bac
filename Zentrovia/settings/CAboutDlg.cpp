#include "Zentrovia/settings/CAboutDlg.h"

#include <QLabel>

namespace {

// Labels without an id of their own whose texts the maker's contacts complete.
constexpr int kEmailLabel = -1;
constexpr int kPhoneLabel = -2;

constexpr PageControl kLayout[] = {
    {1008, PageControlKind::SectionTitle, "Share", 3, 7, 229, 14},
    {CAboutDlg::kSinaLink, PageControlKind::Link, "To share the Sina micro-blog", 4, 26, 119, 13},
    {CAboutDlg::kTencentLink, PageControlKind::Link, "To share the Tencent micro-blog", 4, 41, 131, 13},
    {1009, PageControlKind::SectionTitle, "About", 3, 57, 229, 14},
    {0, PageControlKind::Label, "Zentrovia Version:beta2", 7, 75, 85, 8},
    {0, PageControlKind::Label, "Support:", 7, 86, 29, 8},
    // The address and the number follow the words, so these two reach the page's right edge.
    {kEmailLabel, PageControlKind::Label, "E-mail: ", 7, 99, 225, 8},
    {CAboutDlg::kForumLink, PageControlKind::Link, "BBS: ", 7, 113, 131, 13},
    {CAboutDlg::kHomeLink, PageControlKind::Link, "Vantorel Official website", 7, 126, 131, 13},
    {kPhoneLabel, PageControlKind::Label, "Phone: ", 7, 140, 225, 8},
};

}  // namespace

CAboutDlg::CAboutDlg(const MakerContacts& contacts, QWidget* parent) : SettingsPage(parent) {
    CreateControls(kLayout);
    auto* email = Control<QLabel>(kEmailLabel);
    email->setText(email->text() + contacts.supportEmail);
    auto* phone = Control<QLabel>(kPhoneLabel);
    phone->setText(phone->text() + contacts.supportPhone);
    SetLinkTarget(kSinaLink, SinaShareUrl(contacts));
    SetLinkTarget(kTencentLink, TencentShareUrl(contacts));
    SetLinkTarget(kForumLink, contacts.forumUrl, contacts.forumUrl);
    SetLinkTarget(kHomeLink, contacts.homeUrl);
}
