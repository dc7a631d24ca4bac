#pragma once

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QString>
#include <vector>

#include "Zentrovia/controls/CControls.h"
#include "Zentrovia/controls/ControlHost.h"
#include "platform/WindowMessages.h"
#include "tests/core/SettingsTestFolder.h"

struct PostedMessage {
    unsigned message;
    platform::WParam wParam;
    platform::LParam lParam;
    friend bool operator==(const PostedMessage&, const PostedMessage&) = default;
};

inline PostedMessage Command(unsigned id, unsigned code = 0) {
    return PostedMessage{platform::WM_COMMAND, platform::MakeWParam(id, code), 0};
}

// A host without a window: it hands messages to its controls in list order, as the skinned window does,
// and records what the controls ask of it.
class RecordingHost : public ControlHost {
public:
    void AddControl(CControls* control) override { controls.push_back(control); }
    void PostMessage(unsigned message, platform::WParam wParam, platform::LParam lParam) override {
        posted.push_back(PostedMessage{message, wParam, lParam});
    }
    void SetCapture() override { captured = true; }
    void ReleaseCapture() override { captured = false; }
    void RepaintNow() override { ++repaints; }
    void SetTimer(unsigned id, unsigned periodMs) override { timers.emplace_back(id, periodMs); }
    void KillTimer(unsigned) override {}
    void ClearBackgroundPressAllowed() override { backgroundPressAllowed = false; }
    bool BackgroundPressed() const override { return false; }
    QPainter* Surface() override { return surface; }

    void Send(unsigned message, int x, int y) {
        const auto lParam = platform::MakeLParam(static_cast<unsigned>(x), static_cast<unsigned>(y));
        for (std::size_t i = 0; i < controls.size(); ++i) controls[i]->HandleMessage(message, 0, lParam);
    }
    void Click(int x, int y) {
        Send(platform::WM_MOUSEMOVE, x, y);
        Send(platform::WM_LBUTTONDOWN, x, y);
        Send(platform::WM_LBUTTONUP, x, y);
    }
    // Paints the controls through their WM_PAINT path (hidden ones stay out) onto a transparent picture.
    QImage Paint(int width, int height) {
        QImage picture(width, height, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        surface = &painter;
        for (CControls* control : controls) control->HandleMessage(platform::WM_PAINT, 0, 0);
        surface = nullptr;
        return picture;
    }

    std::vector<CControls*> controls;
    std::vector<PostedMessage> posted;
    std::vector<std::pair<unsigned, unsigned>> timers;
    bool captured = false;
    bool backgroundPressAllowed = true;
    int repaints = 0;
    QPainter* surface = nullptr;
};

// Frame n of a test strip is one flat opaque colour, different for every n.
inline QRgb FrameColor(int frame) { return qRgb(20 + 15 * frame, 230 - 15 * frame, 90); }

inline QString WriteStrip(const SettingsTestFolder& folder, const std::string& name, int width, int height,
                          int frames) {
    QImage strip(width * frames, height, QImage::Format_ARGB32);
    for (int frame = 0; frame < frames; ++frame) {
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) strip.setPixel(frame * width + x, y, FrameColor(frame));
        }
    }
    const QString path = QString::fromStdString(folder.File(name));
    strip.save(path, "PNG");
    return path;
}

inline QImage FilledImage(int width, int height, QRgb argb) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(argb);
    return image;
}

// The frame index whose colour shows at (x, y), or -1 when the pixel is no frame colour.
inline int FrameAt(const QImage& picture, int x, int y, int frames = 13) {
    for (int frame = 0; frame < frames; ++frame) {
        if (picture.pixel(x, y) == FrameColor(frame)) return frame;
    }
    return -1;
}
