#include "Zentrovia/mainwindow/ScreenshotFile.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr int kFileHeaderBytes = 14;
constexpr int kInfoHeaderBytes = 40;

void PutLe(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// The 16 colours of the standard VGA palette, which a 4-bit screen bitmap is expressed in.
QList<QRgb> VgaColours() {
    return {qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
            qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
            qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
            qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};
}

// The picture as palette indices (depth 1, 4 or 8) or as RGB32; the table is padded to its full size.
QImage ConvertForDepth(const QImage& picture, int bitsPerPixel, QList<QRgb>& table) {
    QImage converted;
    switch (bitsPerPixel) {
        case 1:
            converted = picture.convertToFormat(QImage::Format_Mono, {qRgb(0, 0, 0), qRgb(255, 255, 255)});
            break;
        case 4: converted = picture.convertToFormat(QImage::Format_Indexed8, VgaColours()); break;
        case 8: converted = picture.convertToFormat(QImage::Format_Indexed8); break;
        default: return picture.convertToFormat(QImage::Format_RGB32);
    }
    table = converted.colorTable();
    table.resize(1 << bitsPerPixel, qRgb(0, 0, 0));
    return converted;
}

uint8_t IndexAt(const QImage& image, int x, int y) {
    return image.format() == QImage::Format_Mono ? static_cast<uint8_t>(image.pixelIndex(x, y))
                                                 : image.constScanLine(y)[x];
}

void PutRow(std::string& out, const QImage& image, int y, int bitsPerPixel, int rowBytes) {
    const size_t start = out.size();
    if (bitsPerPixel >= 24) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            out.push_back(static_cast<char>(qBlue(line[x])));
            out.push_back(static_cast<char>(qGreen(line[x])));
            out.push_back(static_cast<char>(qRed(line[x])));
            if (bitsPerPixel == 32) out.push_back('\0');
        }
    } else {
        const int perByte = 8 / bitsPerPixel;
        for (int x = 0; x < image.width(); x += perByte) {
            uint8_t packed = 0;
            for (int k = 0; k < perByte && x + k < image.width(); ++k) {
                packed |= static_cast<uint8_t>(IndexAt(image, x + k, y) << (8 - bitsPerPixel * (k + 1)));
            }
            out.push_back(static_cast<char>(packed));
        }
    }
    out.resize(start + rowBytes, '\0');
}

}  // namespace

std::optional<QRect> ClipToScreen(const WindowEdges& window, const QRect& screen) {
    const int x0 = std::max(window.left, screen.left());
    const int y0 = std::max(window.top, screen.top());
    const int width = std::min(window.right, screen.left() + screen.width()) - x0;
    const int height = std::min(window.bottom, screen.top() + screen.height()) - y0;
    if (width <= 0 || height <= 0) return std::nullopt;
    return QRect(x0, y0, width, height);
}

BitmapDepth BitmapDepthFor(int displayDepth) {
    if (displayDepth <= 1) return {1, 8};
    if (displayDepth <= 4) return {4, 64};
    if (displayDepth <= 8) return {8, 1024};
    if (displayDepth <= 24) return {24, 0};
    return {32, 0};
}

std::string EncodeBitmapFile(const QImage& picture, int displayDepth) {
    const BitmapDepth depth = BitmapDepthFor(displayDepth);
    const int width = picture.width();
    const int height = picture.height();
    const int rowBytes = (width * depth.bitsPerPixel + 31) / 32 * 4;
    const uint32_t pixelBytes = static_cast<uint32_t>(rowBytes) * height;
    const uint32_t pixelOffset = kFileHeaderBytes + kInfoHeaderBytes + depth.colourTableBytes;

    QList<QRgb> table;
    const QImage image = ConvertForDepth(picture, depth.bitsPerPixel, table);

    std::string out;
    out.reserve(pixelOffset + pixelBytes);
    out += "BM";
    PutLe(out, pixelOffset + pixelBytes, 4);
    PutLe(out, 0, 4);  // two reserved words
    PutLe(out, pixelOffset, 4);
    PutLe(out, kInfoHeaderBytes, 4);
    PutLe(out, width, 4);
    PutLe(out, height, 4);
    PutLe(out, 1, 2);
    PutLe(out, depth.bitsPerPixel, 2);
    for (int i = 0; i < 6; ++i) PutLe(out, 0, 4);  // compression, image size, resolutions, colour counts
    for (QRgb colour : table) {
        out.push_back(static_cast<char>(qBlue(colour)));
        out.push_back(static_cast<char>(qGreen(colour)));
        out.push_back(static_cast<char>(qRed(colour)));
        out.push_back('\0');
    }
    for (int y = height - 1; y >= 0; --y) PutRow(out, image, y, depth.bitsPerPixel, rowBytes);
    return out;
}

std::string ScreenshotPath(const std::string& folder) { return folder + "/Zentrovia.bmp"; }

std::optional<QRect> PictureAreaFor(const QRect& area, const QSize& xScreen, const QSize& picture) {
    if (xScreen.isEmpty() || picture.isEmpty()) return std::nullopt;
    const auto scale = [](int edge, int from, int to) {
        return static_cast<int>((static_cast<int64_t>(edge) * to + from / 2) / from);
    };
    const int left = std::max(scale(area.left(), xScreen.width(), picture.width()), 0);
    const int top = std::max(scale(area.top(), xScreen.height(), picture.height()), 0);
    const int right =
        std::min(scale(area.left() + area.width(), xScreen.width(), picture.width()), picture.width());
    const int bottom =
        std::min(scale(area.top() + area.height(), xScreen.height(), picture.height()), picture.height());
    if (right <= left || bottom <= top) return std::nullopt;
    return QRect(left, top, right - left, bottom - top);
}
