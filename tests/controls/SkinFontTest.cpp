#include <gtest/gtest.h>

#include <QFontMetrics>

#include "Zentrovia/controls/SkinText.h"
#include "platform/SkinFontResource.h"
#include "tests/core/SettingsTestFolder.h"

namespace {

TEST(SkinFontTest, AddedFileGivesTheFamilyAndRemovingFallsBackToSansSerif) {
    const QString fallback = platform::SkinFontFamily();
    ASSERT_FALSE(fallback.isEmpty());
    ASSERT_NE(fallback, QStringLiteral("DejaVu Sans Mono"));
    ASSERT_TRUE(platform::AddSkinFont(QStringLiteral(OTHER_FONT_FILE)));
    EXPECT_EQ(platform::SkinFontFamily(), QStringLiteral("DejaVu Sans Mono"));
    EXPECT_EQ(SkinFont(10).family(), QStringLiteral("DejaVu Sans Mono"));
    platform::RemoveSkinFont();
    EXPECT_EQ(platform::SkinFontFamily(), fallback);

    SettingsTestFolder folder;
    folder.Write("broken.ttf", "not a font");
    EXPECT_FALSE(platform::AddSkinFont(QString::fromStdString(folder.File("broken.ttf"))));
    EXPECT_FALSE(platform::AddSkinFont(QString::fromStdString(folder.File("missing.ttf"))));
    EXPECT_EQ(platform::SkinFontFamily(), fallback);
}

TEST(SkinFontTest, TextIsDrawnWithTheFacesOfTheFileNotJustItsFamily) {
    ASSERT_TRUE(platform::AddSkinFont(QStringLiteral(SKIN_FONT_FILE)));
    QFont familyOnly(platform::SkinFontFamily());
    familyOnly.setPixelSize(SkinFont(10).pixelSize());
    const QString sample = QStringLiteral("GPU Clock 1162 MHz");
    // The skin's file is a condensed cut of its family: its text is narrower than the family's regular face.
    EXPECT_LT(QFontMetrics(SkinFont(10)).horizontalAdvance(sample),
              QFontMetrics(familyOnly).horizontalAdvance(sample));
    platform::RemoveSkinFont();
}

}  // namespace
