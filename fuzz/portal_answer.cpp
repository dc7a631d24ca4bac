// What the desktop portal's answers carry into the program: the first line of the input as a Screenshot
// answer's URI (and as a CreateSession answer's session handle), the rest as the picture file's bytes, which
// are cut to the main window's area and written as a bitmap.
#include <QByteArray>
#include <QDBusObjectPath>
#include <QString>
#include <QVariantMap>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "Zentrovia/mainwindow/ScreenshotFile.h"
#include "platform/PortalReplies.h"

using namespace platform::portal;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const qsizetype lineEnd = input.indexOf('\n');
    const QString line = QString::fromUtf8(lineEnd < 0 ? input : input.left(lineEnd));
    const QByteArray pictureBytes = lineEnd < 0 ? QByteArray() : input.mid(lineEnd + 1);

    if (const auto path = LocalPathOfUri(line)) {
        FuzzCheck(path->starts_with('/') && path->find('\0') == std::string::npos,
                  "a local file is absolute");
    }
    for (const QVariant& handle : {QVariant(line), QVariant::fromValue(QDBusObjectPath(line))}) {
        if (const auto session = SessionHandleOf({{QStringLiteral("session_handle"), handle}})) {
            FuzzCheck(session->startsWith(u'/') && session->size() <= 1024,
                      "a session handle is a short path");
        }
    }

    const PictureRead read = DecodePicture(pictureBytes);
    FuzzCheck(read.picture.isNull() != read.failure.empty(), "a picture or a reason");
    if (read.picture.isNull()) return 0;
    // The main window in the middle of a 1024 x 768 X screen, whatever the picture's own size.
    const auto area = PictureAreaFor(QRect(274, 164, 475, 440), QSize(1024, 768), read.picture.size());
    if (!area) return 0;
    FuzzCheck(read.picture.rect().contains(*area), "the crop lies inside the picture");
    const std::string bitmap = EncodeBitmapFile(read.picture.copy(*area), 32);
    FuzzCheck(bitmap.size() == 54 + 4 * static_cast<size_t>(area->width()) * area->height(),
              "the bitmap's size");
    return 0;
}
