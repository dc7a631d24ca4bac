#include "Zentrovia/controls/CDialogBase.h"

#include <QBitmap>
#include <QEvent>
#include <QPainter>

#include "Zentrovia/controls/SkinImageCache.h"

using namespace platform;

CDialogBase::CDialogBase(const QString& backgroundPath, QWidget* parent)
    : MessageWindow(parent), backgroundPath(backgroundPath) {
    setAttribute(Qt::WA_TranslucentBackground);
    const QImage background = SkinImageCache::Load(backgroundPath);
    if (!background.isNull()) resize(background.size());
    ShapeToBackground();
}

void CDialogBase::ShapeToBackground() {
    const QImage background = SkinImageCache::Load(backgroundPath);
    // Without a background only the controls are drawn: keep the whole window rather than hide it.
    if (background.isNull()) {
        clearMask();
        return InvalidateWindow();
    }
    QImage shape(background.size(), QImage::Format_MonoLSB);
    shape.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    shape.fill(0);
    for (int y = 0; y < background.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(background.constScanLine(y));
        for (int x = 0; x < background.width(); ++x) {
            if (qAlpha(line[x]) != 0) shape.setPixel(x, y, 1);
        }
    }
    setMask(QBitmap::fromImage(shape));
    InvalidateWindow();
}

LResult CDialogBase::WindowProc(unsigned message, WParam wParam, LParam lParam) {
    ++handlingDepth_;
    struct Leave {
        int& depth;
        ~Leave() { --depth; }
    } leave{handlingDepth_};
    switch (message) {
        case WM_PAINT:
            // The kept picture is brought up to date where the paint asks; a picture of another size cannot
            // be, and is composed whole. A picture someone still shares is copied before it changes.
            if (lastComposition_.size() == size())
                ComposeRegion(lastComposition_, PaintRegion());
            else
                lastComposition_ = ComposeWindow();
            break;
        case WM_TIMER:
            HandToControls(message, wParam, lParam);
            OnTimer(static_cast<unsigned>(wParam));
            break;
        case WM_MOUSEMOVE: HandToControls(message, wParam, lParam); break;
        case WM_LBUTTONDOWN:
            HandToControls(message, wParam, lParam);
            if (backgroundPressAllowed) {
                backgroundPressed = true;
                SetMouseCapture();
            }
            break;
        case WM_LBUTTONUP:
            HandToControls(message, wParam, lParam);
            backgroundPressed = false;
            backgroundPressAllowed = true;
            ReleaseMouseCapture();
            break;
        case WM_COMMAND: OnCommand(wParam, lParam); break;
        default: break;
    }
    return 0;
}

void CDialogBase::HandToControls(unsigned message, WParam wParam, LParam lParam) {
    // By index: a control's handler may append controls to the list.
    for (std::size_t i = 0; i < controls.size(); ++i) controls[i]->HandleMessage(message, wParam, lParam);
}

QImage CDialogBase::ComposeWindow() {
    QImage picture(size(), QImage::Format_ARGB32_Premultiplied);
    ComposeRegion(picture, QRegion(picture.rect()));
    return picture;
}

void CDialogBase::ComposeRegion(QImage& picture, const QRegion& region) {
    const QImage background = SkinImageCache::Load(backgroundPath);
    QPainter painter(&picture);
    surface_ = &painter;
    // One rectangle at a time: under a clip of one rectangle the painter copies and blends whole rows, where
    // a clip of several sends every row through its general path and its thread pool.
    for (const QRect& area : region) ComposeArea(painter, background, area);
    surface_ = nullptr;
}

void CDialogBase::ComposeArea(QPainter& painter, const QImage& background, const QRect& area) {
    painter.setClipRect(area);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // Where the background covers the area, copying it gives every pixel, alpha included.
    if (background.isNull() || !background.rect().contains(area)) painter.fillRect(area, Qt::transparent);
    if (!background.isNull()) painter.drawImage(0, 0, background);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // By index: a control's handler may append controls to the list.
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const WindowRect painted = controls[i]->PaintedRect();
        if (area.intersects(QRect(painted.left, painted.top, painted.Width(), painted.Height())))
            controls[i]->HandleMessage(WM_PAINT, 0, 0);
    }
}

bool CDialogBase::IsPointOnControl(QPoint clientPoint) const {
    for (const CControls* control : controls) {
        if (control->rect.Contains(clientPoint.x(), clientPoint.y())) return true;
    }
    return false;
}

bool CDialogBase::event(QEvent* event) {
    // Before the window is mapped, so that its first frame already takes the chosen path.
    if (event->type() == QEvent::Show) presenter_.Attach();
    return MessageWindow::event(event);
}

void CDialogBase::paintEvent(QPaintEvent* event) {
    MessageWindow::paintEvent(event);
    presenter_.Present(lastComposition_, LastPaintRegion());
}

QPaintEngine* CDialogBase::paintEngine() const {
    return presenter_.Direct() ? nullptr : MessageWindow::paintEngine();
}

bool CDialogBase::InterceptPress(QPoint local, QPoint global) {
    if (IsPointOnControl(local)) return false;
    dragOffset_ = global - pos();
    return true;
}

void CDialogBase::InterceptedMove(QPoint global) { move(global - dragOffset_); }
