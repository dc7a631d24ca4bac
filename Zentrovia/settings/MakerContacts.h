#pragma once

#include <QString>

// The maker's contacts and share-page settings, fixed when the program is built (CMake cache variables
// ZENTROVIA_MAKER_*, ZENTROVIA_SINA_* and ZENTROVIA_TENCENT_*).
struct MakerContacts {
    QString makerName;
    QString supportEmail;
    QString supportPhone;
    QString forumUrl;
    QString homeUrl;
    QString sinaSharePage;
    QString sinaAppKey;  // ten decimal digits
    QString tencentSharePage;
    QString tencentAppKey;  // thirty-two hexadecimal digits
    QString tencentSite;
};

const MakerContacts& BuiltInMakerContacts();

// The share pages' addresses: a prefilled share text (maker, "超频软件", program, "好用"), the maker's home
// page and the service's application key as query parameters, each URL-encoded.
QString SinaShareUrl(const MakerContacts& contacts);
QString TencentShareUrl(const MakerContacts& contacts);
