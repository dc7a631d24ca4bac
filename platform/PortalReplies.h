#pragma once

#include <QImage>
#include <QString>
#include <QVariant>
#include <optional>
#include <string>

// Reading what the desktop portal answers. The answers come from another process, so every value is checked
// for its D-Bus type, its size and its form before it is used; anything else counts as no answer.
namespace platform::portal {

// A screenshot file larger than this is not read (a 7680 x 4320 picture stored uncompressed is 133 MB).
inline constexpr qint64 kMaxPictureFileBytes = 256LL << 20;
// A decoded picture larger than this is refused before it is decoded: room for a desktop of two 8K screens.
inline constexpr int kMaxPictureMegabytes = 512;
// Longest trigger text shown on the settings page; a longer one is cut.
inline constexpr int kMaxTriggerChars = 64;

// Where the portal publishes the request of `token` made by the connection `uniqueName` (":1.42").
QString RequestPath(const QString& uniqueName, const QString& token);

// The session's object path from a CreateSession answer: `session_handle`, sent as a string or as an object
// path. Nothing when it is missing, of another type or not a valid object path.
std::optional<QString> SessionHandleOf(const QVariantMap& results);

// The trigger the desktop reports for shortcut `id` in a BindShortcuts answer or a ShortcutsChanged signal
// (`shortcuts`, a(sa{sv}): id, then its properties with `trigger_description`): nothing when the list has no
// such shortcut, an empty text when the desktop bound it to no key. Control characters are dropped.
std::optional<QString> TriggerOf(const QVariant& shortcuts, const QString& id);

// The local file of a Screenshot answer's `uri`: an absolute "file://" URI without a host. Nothing for any
// other scheme, a host, a relative or empty path, or a value that is not a string.
std::optional<std::string> LocalPathOfUri(const QVariant& uri);

// A picture, or why there is none.
struct PictureRead {
    QImage picture;
    std::string failure;
};

// The PNG (or other image format Qt reads) in `bytes`; a picture that would take more than
// kMaxPictureMegabytes is refused before it is decoded.
PictureRead DecodePicture(const QByteArray& bytes);

// Reads and decodes the file at `path`: only a regular file of at most kMaxPictureFileBytes, opened so that a
// FIFO or a device cannot block the caller.
PictureRead ReadPicture(const std::string& path);

}  // namespace platform::portal
