#include <gtest/gtest.h>

#include <cstdint>

#include "Zentrovia/mainwindow/ScreenshotFile.h"

namespace {

uint32_t Le(const std::string& bytes, size_t offset, int size) {
    uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(bytes[offset + i]);
    return value;
}

// 3 x 2: top row red, green, blue; bottom row white, black, grey.
QImage SmallPicture() {
    QImage picture(3, 2, QImage::Format_RGB32);
    const QRgb colours[2][3] = {{qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)},
                                {qRgb(255, 255, 255), qRgb(0, 0, 0), qRgb(10, 20, 30)}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) picture.setPixel(x, y, colours[y][x]);
    return picture;
}

TEST(ScreenshotFileTest, HeadersFollowTheBitmapLayout) {
    struct Case {
        int displayDepth, bits, table, rowBytes;
    };
    for (const Case& c : {Case{32, 32, 0, 12}, Case{24, 24, 0, 12}, Case{16, 24, 0, 12}, Case{8, 8, 1024, 4},
                          Case{4, 4, 64, 4}, Case{1, 1, 8, 4}}) {
        const std::string file = EncodeBitmapFile(SmallPicture(), c.displayDepth);
        SCOPED_TRACE(c.displayDepth);
        const uint32_t offset = 54 + c.table;
        EXPECT_EQ(file.substr(0, 2), "BM");
        EXPECT_EQ(Le(file, 2, 4), offset + 2 * c.rowBytes);
        EXPECT_EQ(file.size(), offset + 2 * c.rowBytes);
        EXPECT_EQ(Le(file, 6, 4), 0u);
        EXPECT_EQ(Le(file, 10, 4), offset);
        EXPECT_EQ(Le(file, 14, 4), 40u);
        EXPECT_EQ(Le(file, 18, 4), 3u);
        EXPECT_EQ(Le(file, 22, 4), 2u);
        EXPECT_EQ(Le(file, 26, 2), 1u);
        EXPECT_EQ(Le(file, 28, 2), static_cast<uint32_t>(c.bits));
        for (size_t field = 30; field < 54; field += 4) EXPECT_EQ(Le(file, field, 4), 0u) << field;
    }
}

TEST(ScreenshotFileTest, RowsAreBottomUpInBlueGreenRedOrder) {
    const std::string file32 = EncodeBitmapFile(SmallPicture(), 32);
    EXPECT_EQ(file32.substr(54), std::string("\xFF\xFF\xFF\0\0\0\0\0\x1E\x14\x0A\0"
                                             "\0\0\xFF\0\0\xFF\0\0\xFF\0\0\0",
                                             24));
    // 24 bits: nine bytes of pixels padded to twelve.
    const std::string file24 = EncodeBitmapFile(SmallPicture(), 24);
    EXPECT_EQ(file24.substr(54), std::string("\xFF\xFF\xFF\0\0\0\x1E\x14\x0A\0\0\0"
                                             "\0\0\xFF\0\xFF\0\xFF\0\0\0\0\0",
                                             24));
}

TEST(ScreenshotFileTest, PaletteDepthsIndexTheirColourTable) {
    const std::string file = EncodeBitmapFile(SmallPicture(), 1);
    // Table: black then white; bottom row white, black, dark grey -> 1 0 0; top row all dark -> 0 0 0.
    EXPECT_EQ(file.substr(54, 8), std::string("\0\0\0\0\xFF\xFF\xFF\0", 8));
    EXPECT_EQ(static_cast<uint8_t>(file[62]), 0x80);
    EXPECT_EQ(static_cast<uint8_t>(file[66]) & 0xE0, 0x00);
}

TEST(ScreenshotFileTest, ClipsTheWindowToThePrimaryScreen) {
    struct Case {
        QRect screen;
        WindowEdges window;
        std::optional<QRect> area;
    };
    const QRect single(0, 0, 1024, 768);
    // A primary screen right of a 1280-pixel screen and 100 pixels down.
    const QRect beside(1280, 100, 1024, 768);
    for (const Case& c : {
             Case{single, {274, 164, 749, 604}, QRect(274, 164, 475, 440)},
             Case{single, {-100, 10, 375, 450}, QRect(0, 10, 375, 440)},
             Case{single, {800, 500, 1275, 940}, QRect(800, 500, 224, 268)},
             Case{single, {1024, 10, 1499, 450}, std::nullopt},
             Case{single, {-475, 10, 0, 450}, std::nullopt},
             Case{beside, {1554, 264, 2029, 704}, QRect(1554, 264, 475, 440)},
             Case{beside, {1180, 50, 1655, 490}, QRect(1280, 100, 375, 390)},
             Case{beside, {2100, 700, 2575, 1140}, QRect(2100, 700, 204, 168)},
             Case{beside, {274, 164, 749, 604}, std::nullopt},
         }) {
        EXPECT_EQ(ClipToScreen(c.window, c.screen), c.area) << c.window.left << "," << c.window.top;
    }
}

// The desktop's picture of the whole X screen may have another resolution (a scaled Wayland output).
TEST(ScreenshotFileTest, TheWindowAreaIsScaledIntoTheDesktopsPicture) {
    struct Case {
        QRect area;
        QSize picture;
        std::optional<QRect> inPicture;
    };
    const QSize xScreen(1024, 768);
    for (const Case& c : {
             Case{QRect(274, 164, 475, 440), QSize(1024, 768), QRect(274, 164, 475, 440)},
             Case{QRect(274, 164, 475, 440), QSize(2048, 1536), QRect(548, 328, 950, 880)},
             Case{QRect(274, 164, 475, 440), QSize(683, 512), QRect(183, 109, 317, 294)},
             Case{QRect(800, 500, 224, 268), QSize(2048, 1536), QRect(1600, 1000, 448, 536)},
             // A picture narrower than the screen it should show: what it lacks is cut off.
             Case{QRect(0, 0, 1024, 768), QSize(1024, 700), QRect(0, 0, 1024, 700)},
             Case{QRect(274, 164, 475, 440), QSize(0, 0), std::nullopt},
         }) {
        EXPECT_EQ(PictureAreaFor(c.area, xScreen, c.picture), c.inPicture) << c.picture.width();
    }
    EXPECT_EQ(PictureAreaFor(QRect(0, 0, 10, 10), QSize(), QSize(100, 100)), std::nullopt);
}

TEST(ScreenshotFileTest, PathAppendsTheFileNameWithItsOwnSeparator) {
    EXPECT_EQ(ScreenshotPath("/tmp/shots"), "/tmp/shots/Zentrovia.bmp");
    EXPECT_EQ(ScreenshotPath("/tmp/shots/"), "/tmp/shots//Zentrovia.bmp");
    EXPECT_EQ(ScreenshotPath(""), "/Zentrovia.bmp");
}

}  // namespace
