// The references for the main-window benchmark: a plain Qt window of the main window's size.
//   mainwindow_idle_reference                        does nothing; it shows a line of text, so that its first
//                                                    frame can be told from an empty window
//   mainwindow_idle_reference X Y WIDTH HEIGHT MS    also puts a new picture into that rectangle every MS
//                                                    milliseconds, as the main window's eye does: the least
//                                                    Qt itself costs for that animation
#include <QApplication>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <cstdlib>

namespace {

class ReferenceWindow : public QLabel {
public:
    ReferenceWindow(QRect rectangle, int periodMs) : QLabel("idle"), rectangle_(rectangle) {
        if (periodMs > 0) {
            // Translucent like the program's skinned windows, so that Qt pushes the same kind of picture.
            setAttribute(Qt::WA_TranslucentBackground);
            connect(&timer_, &QTimer::timeout, this, [this] {
                ++frame_;
                update(rectangle_);
            });
            timer_.start(periodMs);
        }
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QLabel::paintEvent(event);
        QPainter painter(this);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(rectangle_, QColor::fromHsv(frame_ * 29 % 360, 200, 200));
    }

private:
    QRect rectangle_;
    QTimer timer_;
    int frame_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    const auto number = [&](int index) { return index < argc ? QString(argv[index]).toInt() : 0; };
    // Pushed to the X server as the program pushes its frames.
    if (number(5) > 0) setenv("QT_XCB_NO_MITSHM", "1", 0);
    QApplication application(argc, argv);
    ReferenceWindow window(QRect(number(1), number(2), number(3), number(4)), number(5));
    window.setWindowTitle("Zentrovia");
    window.resize(475, 440);
    window.show();
    return QApplication::exec();
}
