#pragma once

#include <QImage>
#include <QRegion>
#include <cstdint>
#include <memory>

class QWidget;

namespace platform {

// Puts the picture that a frameless, translucent window composes for itself on the screen.
//
// Under X11, on a window with an alpha visual and an unscaled screen, the changed rectangles go straight to
// the window with put-image requests: Qt keeps no backing store for the window, so a frame is neither copied
// once more nor flushed with a wait for the server. Everywhere else (another platform, Qt's offscreen
// platform, a scaled screen, a window without an alpha visual, or ZENTROVIA_PRESENT_THROUGH_QT=1 set) Qt's
// backing store carries the frames. Either way Qt asks for every paint, requested or exposed, through the
// window's paintEvent, which is where Present belongs.
class PicturePresenter {
public:
    explicit PicturePresenter(QWidget& window);
    ~PicturePresenter();
    PicturePresenter(const PicturePresenter&) = delete;
    PicturePresenter& operator=(const PicturePresenter&) = delete;

    // Chooses the path for the window's native window; call when the window is about to show (its native
    // window exists by then). Until the first call, Qt's path.
    void Attach();
    // True while frames go to the X server directly. The window's paintEngine() then returns none.
    bool Direct() const { return x11_ != nullptr; }

    // From the window's paintEvent: shows `region` of `picture`, which has the window's size.
    void Present(const QImage& picture, const QRegion& region);

    // Pictures presented by all windows of the process so far.
    static std::uint64_t PresentedPictures();

private:
    class X11Target;

    QWidget& window_;
    std::unique_ptr<X11Target> x11_;
};

}  // namespace platform
