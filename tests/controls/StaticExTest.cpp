#include <gtest/gtest.h>

#include <QImage>

#include "Zentrovia/controls/CStaticEx.h"

namespace {

TEST(StaticExTest, WhiteTitleOnARedBandInsideFivePixelMargins) {
    CStaticEx title(QStringLiteral("Monitoring"));
    title.resize(200, 20);
    const QImage picture = title.grab().toImage();
    ASSERT_EQ(picture.size(), QSize(200, 20));
    int whiteLeft = picture.width();
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QColor pixel = picture.pixelColor(x, y);
            if (pixel.green() > 128) whiteLeft = std::min(whiteLeft, x);
        }
    }
    EXPECT_EQ(picture.pixelColor(0, 0), QColor(192, 0, 0));
    EXPECT_EQ(picture.pixelColor(199, 19), QColor(192, 0, 0));
    EXPECT_GE(whiteLeft, 5);
    EXPECT_LT(whiteLeft, 10);
}

}  // namespace
