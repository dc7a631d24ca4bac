#include "Zentrovia/fan/UpDownControl.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <algorithm>

UpDownControl::UpDownControl(QLineEdit& buddy, int minimum, int maximum, int step, QWidget* parent)
    : QAbstractSpinBox(parent), buddy_(buddy), minimum_(minimum), maximum_(maximum), step_(step) {
    // Only the arrows show; the number lives in the buddy box.
    lineEdit()->setReadOnly(true);
    setFocusPolicy(Qt::NoFocus);
    buddy_.installEventFilter(this);
}

void UpDownControl::stepBy(int steps) {
    if (steps == 0) return;
    bool isNumber = false;
    const long long typed = buddy_.text().toLongLong(&isNumber);
    const long long current = std::clamp<long long>(isNumber ? typed : minimum_, minimum_, maximum_);
    // Held arrows send several steps at once: they move by one step too, in their own direction.
    const long long moved = current + (steps > 0 ? step_ : -step_);
    buddy_.setText(QString::number(std::clamp<long long>(moved, minimum_, maximum_)));
}

bool UpDownControl::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &buddy_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            stepBy(key == Qt::Key_Up ? 1 : -1);
            return true;
        }
    }
    return QAbstractSpinBox::eventFilter(watched, event);
}
