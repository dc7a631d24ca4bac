#include "Zentrovia/settings/MakerContacts.h"

#include <QUrl>
#include <QUrlQuery>

namespace {

QString ShareText(const MakerContacts& contacts) {
    return contacts.makerName + QStringLiteral("超频软件") + QStringLiteral("Zentrovia") +
           QStringLiteral("好用");
}

QString WithQuery(const QString& page, const QList<std::pair<QString, QString>>& items) {
    QUrlQuery query;
    for (const auto& [key, value] : items) {
        query.addQueryItem(key, QString::fromLatin1(QUrl::toPercentEncoding(value)));
    }
    QUrl url(page);
    url.setQuery(query.query(QUrl::FullyEncoded), QUrl::StrictMode);
    return url.toString(QUrl::FullyEncoded);
}

}  // namespace

const MakerContacts& BuiltInMakerContacts() {
    static const MakerContacts contacts{
        QStringLiteral(ZENTROVIA_MAKER_NAME),      QStringLiteral(ZENTROVIA_MAKER_EMAIL),
        QStringLiteral(ZENTROVIA_MAKER_PHONE),     QStringLiteral(ZENTROVIA_MAKER_FORUM_URL),
        QStringLiteral(ZENTROVIA_MAKER_HOME_URL),  QStringLiteral(ZENTROVIA_SINA_SHARE_PAGE),
        QStringLiteral(ZENTROVIA_SINA_APP_KEY),    QStringLiteral(ZENTROVIA_TENCENT_SHARE_PAGE),
        QStringLiteral(ZENTROVIA_TENCENT_APP_KEY), QStringLiteral(ZENTROVIA_TENCENT_SITE),
    };
    return contacts;
}

QString SinaShareUrl(const MakerContacts& contacts) {
    return WithQuery(contacts.sinaSharePage, {{QStringLiteral("title"), ShareText(contacts)},
                                              {QStringLiteral("url"), contacts.homeUrl},
                                              {QStringLiteral("appkey"), contacts.sinaAppKey},
                                              {QStringLiteral("pic"), QString()},
                                              {QStringLiteral("ralateUid"), QString()}});
}

QString TencentShareUrl(const MakerContacts& contacts) {
    return WithQuery(contacts.tencentSharePage, {{QStringLiteral("c"), QStringLiteral("share")},
                                                 {QStringLiteral("a"), QStringLiteral("index")},
                                                 {QStringLiteral("title"), ShareText(contacts)},
                                                 {QStringLiteral("url"), contacts.homeUrl},
                                                 {QStringLiteral("appkey"), contacts.tencentAppKey},
                                                 {QStringLiteral("site"), contacts.tencentSite},
                                                 {QStringLiteral("pic"), QString()}});
}
