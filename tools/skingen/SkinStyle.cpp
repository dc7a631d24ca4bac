#include "SkinStyle.h"

#include <QFontDatabase>
#include <QRawFont>
#include <QStringList>

namespace {
QString& SkinFamily() {
    static QString family = QStringLiteral("sans-serif");
    return family;
}
}  // namespace

bool LoadSkinFont(const QString& fontFile) {
    const int id = QFontDatabase::addApplicationFont(fontFile);
    if (id < 0) return false;
    // The file names several families ("DejaVu Sans", "DejaVu Sans Condensed"); the plain one can resolve to
    // another installed face, so take the name that resolves to this very style.
    const QRawFont fileFace(fontFile, 12);
    for (const QString& family : QFontDatabase::applicationFontFamilies(id)) {
        QFont font(family);
        font.setPixelSize(12);
        const QRawFont resolved = QRawFont::fromFont(font);
        if (resolved.styleName() == fileFace.styleName() && resolved.weight() == fileFace.weight()) {
            SkinFamily() = family;
            return true;
        }
    }
    return false;
}

QFont SkinFont(qreal pixelSize) {
    QFont font(SkinFamily());
    font.setPixelSize(qRound(pixelSize));
    font.setHintingPreference(QFont::PreferFullHinting);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}
