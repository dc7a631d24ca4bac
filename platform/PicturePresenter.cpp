#include "platform/PicturePresenter.h"

#include <QGuiApplication>
#include <QPainter>
#include <QSysInfo>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>
// clang-format off
#include <xcb/xcb.h>
// clang-format on

namespace platform {
namespace {

std::uint64_t presentedPictures = 0;

// The fixed part of a put-image request, before its pixels.
constexpr std::size_t kPutImageHeaderBytes = 24;
constexpr int kBytesPerPixel = 4;

template <typename Reply>
using ReplyPointer = std::unique_ptr<Reply, decltype(&std::free)>;

bool HasPixmapFormat(const xcb_setup_t* setup, std::uint8_t depth, std::uint8_t bitsPerPixel) {
    for (auto format = xcb_setup_pixmap_formats_iterator(setup); format.rem; xcb_format_next(&format)) {
        if (format.data->depth == depth && format.data->bits_per_pixel == bitsPerPixel) return true;
    }
    return false;
}

// True when the visual keeps its colours where an ARGB32 picture has them on a little-endian machine.
bool IsArgbVisual(const xcb_setup_t* setup, xcb_visualid_t id) {
    for (auto screen = xcb_setup_roots_iterator(setup); screen.rem; xcb_screen_next(&screen)) {
        for (auto depth = xcb_screen_allowed_depths_iterator(screen.data); depth.rem;
             xcb_depth_next(&depth)) {
            if (depth.data->depth != 32) continue;
            for (auto visual = xcb_depth_visuals_iterator(depth.data); visual.rem;
                 xcb_visualtype_next(&visual)) {
                if (visual.data->visual_id == id)
                    return visual.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR &&
                           visual.data->red_mask == 0xFF0000 && visual.data->green_mask == 0xFF00 &&
                           visual.data->blue_mask == 0xFF;
            }
        }
    }
    return false;
}

}  // namespace

// The window on the X server with a graphics context of its depth; put-image requests are sent unchecked, so
// nothing waits for the server.
class PicturePresenter::X11Target {
public:
    // Nothing when the window cannot take the picture's pixels as they are.
    static std::unique_ptr<X11Target> For(const QWidget& window) {
        if (qEnvironmentVariableIntValue("ZENTROVIA_PRESENT_THROUGH_QT") == 1) return nullptr;
        auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        if (x11 == nullptr || x11->connection() == nullptr || window.internalWinId() == 0) return nullptr;
        // A scaled screen would need the picture scaled; a big-endian machine its bytes turned.
        if (window.devicePixelRatioF() != 1.0 || QSysInfo::ByteOrder != QSysInfo::LittleEndian)
            return nullptr;
        xcb_connection_t* connection = x11->connection();
        const xcb_setup_t* setup = xcb_get_setup(connection);
        if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST || !HasPixmapFormat(setup, 32, 32))
            return nullptr;
        const auto id = static_cast<xcb_window_t>(window.internalWinId());
        const auto geometryCookie = xcb_get_geometry(connection, id);
        const auto attributesCookie = xcb_get_window_attributes(connection, id);
        const ReplyPointer<xcb_get_geometry_reply_t> geometry(
            xcb_get_geometry_reply(connection, geometryCookie, nullptr), &std::free);
        const ReplyPointer<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(connection, attributesCookie, nullptr), &std::free);
        if (!geometry || !attributes || geometry->depth != 32 || !IsArgbVisual(setup, attributes->visual))
            return nullptr;
        return std::unique_ptr<X11Target>(new X11Target(connection, id));
    }

    ~X11Target() {
        // The connection ends with the application object.
        if (qGuiApp) xcb_free_gc(connection_, context_);
    }
    X11Target(const X11Target&) = delete;
    X11Target& operator=(const X11Target&) = delete;

    xcb_window_t Window() const { return window_; }

    void Put(const QImage& picture, const QRect& area) {
        const auto width = static_cast<std::size_t>(area.width());
        const std::size_t rowBytes = width * kBytesPerPixel;
        const int rowsPerRequest =
            static_cast<int>(std::max<std::size_t>(1, (maxRequestBytes_ - kPutImageHeaderBytes) / rowBytes));
        for (int top = area.top(); top <= area.bottom(); top += rowsPerRequest) {
            const int rows = std::min(rowsPerRequest, area.bottom() + 1 - top);
            const std::size_t bytes = rowBytes * static_cast<std::size_t>(rows);
            const std::uint8_t* pixels = picture.constScanLine(top);
            // Rows of the whole width lie one after the other in the picture; others are gathered first.
            if (area.width() != picture.width()) {
                rows_.resize(bytes);
                for (int row = 0; row < rows; ++row) {
                    std::memcpy(rows_.data() + rowBytes * static_cast<std::size_t>(row),
                                picture.constScanLine(top + row) + area.left() * kBytesPerPixel, rowBytes);
                }
                pixels = rows_.data();
            }
            xcb_put_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window_, context_,
                          static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(rows),
                          static_cast<std::int16_t>(area.left()), static_cast<std::int16_t>(top), 0, 32,
                          static_cast<std::uint32_t>(bytes), pixels);
        }
    }

    void Flush() { xcb_flush(connection_); }

private:
    X11Target(xcb_connection_t* connection, xcb_window_t window)
        : connection_(connection),
          window_(window),
          context_(xcb_generate_id(connection)),
          maxRequestBytes_(static_cast<std::size_t>(xcb_get_maximum_request_length(connection)) * 4) {
        xcb_create_gc(connection_, context_, window_, 0, nullptr);
    }

    xcb_connection_t* connection_;
    xcb_window_t window_;
    xcb_gcontext_t context_;
    std::size_t maxRequestBytes_;
    std::vector<std::uint8_t> rows_;
};

PicturePresenter::PicturePresenter(QWidget& window) : window_(window) {}

PicturePresenter::~PicturePresenter() = default;

void PicturePresenter::Attach() {
    if (x11_ && x11_->Window() == window_.internalWinId()) return;
    x11_ = X11Target::For(window_);
    // Painted on the screen, the window gets its paint events without a backing store behind them.
    window_.setAttribute(Qt::WA_PaintOnScreen, x11_ != nullptr);
}

void PicturePresenter::Present(const QImage& picture, const QRegion& region) {
    ++presentedPictures;
    if (x11_) {
        const QImage pixels = picture.format() == QImage::Format_ARGB32_Premultiplied
                                  ? picture
                                  : picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        for (const QRect& area : region& pixels.rect()) x11_->Put(pixels, area);
        x11_->Flush();
        return;
    }
    QPainter painter(&window_);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // Each rectangle on its own is a plain copy; under a clip of several the painter takes its general path.
    for (const QRect& area : region) {
        painter.setClipRect(area);
        painter.drawImage(area.topLeft(), picture, area);
    }
}

std::uint64_t PicturePresenter::PresentedPictures() { return presentedPictures; }

}  // namespace platform
