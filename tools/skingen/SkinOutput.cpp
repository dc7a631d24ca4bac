#include "SkinOutput.h"

#include <QTextStream>

void SkinOutput::Save(const QString& name, const QImage& image) {
    const QString path = folder_.filePath(name);
    // Straight alpha in the file: PNG has no premultiplied form.
    if (!image.convertToFormat(QImage::Format_ARGB32).save(path, "PNG")) {
        QTextStream(stderr) << "skingen: cannot write " << path << "\n";
        failed_ = true;
    }
}
