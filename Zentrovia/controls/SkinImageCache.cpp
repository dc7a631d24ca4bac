#include "Zentrovia/controls/SkinImageCache.h"

#include <sys/stat.h>

#include <QHash>
#include <QImageReader>

namespace {

struct FileStamp {
    long long modifiedSeconds = 0;
    long long modifiedNanoseconds = 0;
    long long size = 0;
    unsigned long long inode = 0;
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

struct CachedImage {
    FileStamp stamp;
    QImage image;
};

bool cachingEnabled = true;

QHash<QString, CachedImage>& Entries() {
    static QHash<QString, CachedImage> entries;
    return entries;
}

bool ReadStamp(const QString& path, FileStamp& stamp) {
    struct stat info {};
    if (::stat(path.toLocal8Bit().constData(), &info) != 0) return false;
    stamp = FileStamp{info.st_mtim.tv_sec, info.st_mtim.tv_nsec, info.st_size, info.st_ino};
    return true;
}

QImage Decode(const QString& path) {
    QImageReader reader(path);
    QImage image = reader.read();
    if (image.isNull()) return image;
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

}  // namespace

QImage SkinImageCache::Load(const QString& path) {
    if (path.isEmpty()) return QImage();
    FileStamp stamp;
    if (!ReadStamp(path, stamp)) {
        Entries().remove(path);
        return QImage();
    }
    if (!cachingEnabled) return Decode(path);
    const auto found = Entries().constFind(path);
    if (found != Entries().constEnd() && found->stamp == stamp) return found->image;
    QImage image = Decode(path);
    Entries().insert(path, CachedImage{stamp, image});
    return image;
}

void SkinImageCache::SetCachingEnabled(bool enabled) {
    cachingEnabled = enabled;
    if (!enabled) Entries().clear();
}
