#include "platform/SkinFontResource.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QRawFont>
#include <QStringList>

namespace platform {
namespace {

int addedFontId = -1;
QString addedFamily;
QString addedStyle;

}  // namespace

bool AddSkinFont(const QString& fontFile) {
    RemoveSkinFont();
    const int id = QFontDatabase::addApplicationFont(fontFile);
    if (id < 0) return false;
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty()) {
        QFontDatabase::removeApplicationFont(id);
        return false;
    }
    addedFontId = id;
    addedFamily = families.front();
    // A file may hold a non-default face of its family (a condensed cut): keep its style to select it.
    const QRawFont face(fontFile, 10);
    addedStyle = face.isValid() ? face.styleName() : QString();
    return true;
}

void RemoveSkinFont() {
    if (addedFontId < 0) return;
    QFontDatabase::removeApplicationFont(addedFontId);
    addedFontId = -1;
    addedFamily.clear();
    addedStyle.clear();
}

QString SkinFontFamily() {
    if (!addedFamily.isEmpty()) return addedFamily;
    if (QFontDatabase::families().contains(QStringLiteral("NEWSGOTL"))) return QStringLiteral("NEWSGOTL");
    QFont generic;
    generic.setStyleHint(QFont::SansSerif);
    generic.setFamily(QStringLiteral("sans-serif"));
    return QFontInfo(generic).family();
}

QString SkinFontStyle() { return addedStyle; }

}  // namespace platform
