#include "platform/PortalReplies.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QImageReader>
#include <QUrl>

namespace platform::portal {

namespace {

// Longer handles and URIs than any portal makes are refused rather than carried around.
constexpr int kMaxHandleChars = 1024;
constexpr int kMaxUriChars = 4096;
// More shortcuts than a session of ours can hold are not looked through.
constexpr int kMaxShortcuts = 256;

bool IsPathElementCharacter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
}

bool IsValidObjectPath(const QString& path) {
    if (path.isEmpty() || path.size() > kMaxHandleChars || path[0] != u'/') return false;
    if (path.size() == 1) return true;
    if (path.endsWith(u'/')) return false;
    for (qsizetype i = 1; i < path.size(); ++i) {
        if (path[i] == u'/' ? path[i - 1] == u'/' : !IsPathElementCharacter(path[i])) return false;
    }
    return true;
}

QString StringOf(const QVariant& value) {
    return value.metaType() == QMetaType::fromType<QString>() ? value.toString() : QString();
}

QString WithoutControlCharacters(const QString& text) {
    QString shown;
    for (QChar c : text) {
        if (c.category() != QChar::Other_Control) shown += c;
    }
    return shown.left(kMaxTriggerChars);
}

}  // namespace

QString RequestPath(const QString& uniqueName, const QString& token) {
    QString sender = uniqueName.startsWith(u':') ? uniqueName.mid(1) : uniqueName;
    sender.replace(u'.', u'_');
    return QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
}

std::optional<QString> SessionHandleOf(const QVariantMap& results) {
    const QVariant handle = results.value(QStringLiteral("session_handle"));
    QString path;
    if (handle.metaType() == QMetaType::fromType<QDBusObjectPath>()) {
        path = handle.value<QDBusObjectPath>().path();
    } else {
        path = StringOf(handle);
    }
    if (!IsValidObjectPath(path)) return std::nullopt;
    return path;
}

std::optional<QString> TriggerOf(const QVariant& shortcuts, const QString& id) {
    if (shortcuts.metaType() != QMetaType::fromType<QDBusArgument>()) return std::nullopt;
    const QDBusArgument list = shortcuts.value<QDBusArgument>();
    if (list.currentSignature() != QLatin1String("a(sa{sv})")) return std::nullopt;
    std::optional<QString> trigger;
    list.beginArray();
    for (int seen = 0; !list.atEnd() && seen < kMaxShortcuts; ++seen) {
        QString shortcutId;
        QVariantMap properties;
        list.beginStructure();
        list >> shortcutId >> properties;
        list.endStructure();
        if (shortcutId == id && !trigger) {
            trigger =
                WithoutControlCharacters(StringOf(properties.value(QStringLiteral("trigger_description"))));
        }
    }
    return trigger;
}

std::optional<std::string> LocalPathOfUri(const QVariant& uri) {
    const QString text = StringOf(uri);
    if (text.isEmpty() || text.size() > kMaxUriChars) return std::nullopt;
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("file") || !url.host().isEmpty()) return std::nullopt;
    const QString path = url.toLocalFile();
    if (!path.startsWith(u'/') || path.contains(QChar(u'\0'))) return std::nullopt;
    return path.toStdString();
}

PictureRead DecodePicture(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // Qt's limit holds for every reader of the program; the skin's images are far below both.
    QImageReader::setAllocationLimit(kMaxPictureMegabytes);
    QImageReader reader(&buffer);
    QImage picture;
    if (!reader.read(&picture)) return {{}, "not a picture (" + reader.errorString().toStdString() + ")"};
    if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0) return {{}, "an empty picture"};
    return {picture, {}};
}

PictureRead ReadPicture(const std::string& path) {
    const int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0) return {{}, "cannot open " + path};
    struct stat status {};
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(descriptor);
        return {{}, path + " is not a regular file"};
    }
    if (status.st_size > kMaxPictureFileBytes) {
        close(descriptor);
        return {{}, path + " is larger than " + std::to_string(kMaxPictureFileBytes) + " bytes"};
    }
    QByteArray bytes;
    bytes.resize(static_cast<qsizetype>(status.st_size));
    qsizetype filled = 0;
    while (filled < bytes.size()) {
        const ssize_t got =
            read(descriptor, bytes.data() + filled, static_cast<size_t>(bytes.size() - filled));
        if (got <= 0) break;
        filled += got;
    }
    close(descriptor);
    bytes.resize(filled);
    return DecodePicture(bytes);
}

}  // namespace platform::portal
