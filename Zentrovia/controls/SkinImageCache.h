#pragma once

#include <QImage>
#include <QString>

// Decoded skin images, kept between paints. An entry is used only while its file still has the same
// modification time, size and inode, so a skin file replaced on disk shows at the next paint.
class SkinImageCache {
public:
    // The image at `path` (relative to the current directory), premultiplied ARGB; null when the file is
    // missing or cannot be decoded.
    static QImage Load(const QString& path);

    // With caching off every Load decodes the file again (the reference the benchmark measures against).
    static void SetCachingEnabled(bool enabled);
};
