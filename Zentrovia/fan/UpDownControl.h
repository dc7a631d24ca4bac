#pragma once

#include <QAbstractSpinBox>

class QLineEdit;

// The arrows beside a number box: each click (or the up and down keys in the box) moves the box's number by
// one step in the arrow's direction, within a range, and writes it back into the box as plain digits. The
// number is read from the box's text first, so typed values are stepped from where they stand.
class UpDownControl : public QAbstractSpinBox {
public:
    UpDownControl(QLineEdit& buddy, int minimum, int maximum, int step, QWidget* parent = nullptr);

    void stepBy(int steps) override;

protected:
    StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit& buddy_;
    int minimum_;
    int maximum_;
    int step_;
};
