#include "ZentroviaUpdate/CZentroviaUpdateDlg.h"

#include <QApplication>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>

#include "platform/MessageBox.h"

namespace {

// The layout in pixels: 247 x 48 dialog units of a 9-point dialog font.
constexpr QSize kClientSize{432, 90};
constexpr QRect kStatusRect{12, 32, 383, 15};
constexpr QPoint kAnimationOrigin{140, 60};
constexpr const char* kCaption = "ZentroviaUpdate";

}  // namespace

CZentroviaUpdateDlg::CZentroviaUpdateDlg(UpdaterSetup setup, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      setup_(std::move(setup)),
      status_(new QLabel(QString::fromUtf8(kStartingText), this)) {
    setWindowTitle(kCaption);
    setFixedSize(kClientSize);
    status_->setGeometry(kStatusRect);
    status_->setAlignment(Qt::AlignCenter);
    connect(&animationTimer_, &QTimer::timeout, this, [this] { AnimationStep(); });
    animationTimer_.start(kAnimationPeriodMs);
}

CZentroviaUpdateDlg::~CZentroviaUpdateDlg() {
    // The worker's last act was its close request, so this wait is short.
    if (worker_.joinable()) worker_.join();
}

QString CZentroviaUpdateDlg::StatusText() const { return status_->text(); }

void CZentroviaUpdateDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (workerStarted_) return;
    workerStarted_ = true;
    worker_ = std::thread([this] { UpdateWorker(*this, setup_, &cancel_); });
}

// Every frame shows for one period, whatever delays the picture asks for; the file is read at every step.
// A GIF is read frame after frame (its reader cannot jump), up to the one to show.
void CZentroviaUpdateDlg::AnimationStep() {
    QImageReader reader(QString::fromUtf8(kAnimationFile));
    const int count = std::max(reader.imageCount(), 1);
    if (frameIndex_ >= count) frameIndex_ = 0;
    frame_ = QImage();
    for (int frame = 0; frame <= frameIndex_ && reader.canRead(); ++frame) frame_ = reader.read();
    ++frameIndex_;
    update();
}

void CZentroviaUpdateDlg::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    if (frame_.isNull()) return;
    QPainter painter(this);
    painter.drawImage(kAnimationOrigin, frame_);
}

void CZentroviaUpdateDlg::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape: event->accept(); return;
        default: QDialog::keyPressEvent(event);
    }
}

// The window manager's close arrives here: it asks the worker to stop while it waits or downloads, and the
// worker's close request then ends the window. Once the install has begun it runs to its end first.
void CZentroviaUpdateDlg::reject() {
    if (workerDone_)
        QDialog::reject();
    else
        cancel_ = true;
}

void CZentroviaUpdateDlg::SetStatusText(const std::string& text) {
    QMetaObject::invokeMethod(
        status_, [label = status_, text] { label->setText(QString::fromStdString(text)); },
        Qt::QueuedConnection);
}

void CZentroviaUpdateDlg::ShowUpgradeFails() {
    QMetaObject::invokeMethod(
        this,
        [this] {
            platform::ShowMessageBox({.text = kFailureText,
                                      .caption = QApplication::applicationName().toStdString(),
                                      .buttons = platform::MessageButtons::Ok,
                                      .owner = this});
        },
        Qt::BlockingQueuedConnection);
}

void CZentroviaUpdateDlg::RequestClose() {
    QMetaObject::invokeMethod(
        this,
        [this] {
            workerDone_ = true;
            reject();
        },
        Qt::QueuedConnection);
}
