#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <string>
#include <utility>
#include <vector>

#include "Zentrovia/controls/CDialogBase.h"

// A skinned window that records the commands and timer ticks that reach it.
class RecordingDialog : public CDialogBase {
public:
    using CDialogBase::CDialogBase;

    std::vector<platform::WParam> commands;
    std::vector<unsigned> timerTicks;

protected:
    void OnCommand(platform::WParam wParam, platform::LParam) override { commands.push_back(wParam); }
    void OnTimer(unsigned timerId) override { timerTicks.push_back(timerId); }
};

// The owner of a skinned window (the main window's part): it records the commands the window sends it.
class RecordingOwner : public platform::MessageWindow {
public:
    platform::LResult WindowProc(unsigned message, platform::WParam wParam, platform::LParam) override {
        if (message == platform::WM_COMMAND) commands.push_back(wParam);
        return 0;
    }
    std::vector<platform::WParam> commands;
};

// Delivers a real Qt mouse event to the window, at client point `local`.
inline void SendMouse(QWidget& window, QEvent::Type type, QPoint local, Qt::MouseButtons buttons) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(local), QPointF(window.pos() + local), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(&window, &event);
}

// The first pixel of the window's shape where the two pictures differ, or nothing; pixels outside the shape
// never show and are not painted.
inline std::string FirstDifference(const QWidget& window, const QImage& shown, const QImage& expected) {
    if (shown.size() != expected.size()) return "another size";
    const QRegion shape = window.mask().isEmpty() ? QRegion(window.rect()) : window.mask();
    for (const QRect& part : shape) {
        for (int y = part.top(); y <= part.bottom(); ++y) {
            for (int x = part.left(); x <= part.right(); ++x) {
                if (shown.pixel(x, y) != expected.pixel(x, y))
                    return QString("(%1, %2): %3 instead of %4")
                        .arg(x)
                        .arg(y)
                        .arg(shown.pixel(x, y), 8, 16)
                        .arg(expected.pixel(x, y), 8, 16)
                        .toStdString();
            }
        }
    }
    return {};
}
