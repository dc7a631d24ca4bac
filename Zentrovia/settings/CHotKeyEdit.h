#pragma once

#include <QLineEdit>

// The hot-key control: shows a key with its modifiers ("Ctrl+Shift+S") and takes the next key pressed in it.
// Its value is in the stored form: the virtual-key code and the Shift 1, Ctrl 2, Alt 4 flags. Backspace or
// Delete without a modifier clears it; a key that has no virtual-key code is not taken.
class CHotKeyEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit CHotKeyEdit(QWidget* parent = nullptr);

    // The control's value as the platform packs it: key code in the low byte, modifiers in the next byte.
    void SetHotKey(int packed);
    int HotKey() const { return virtualKeyCode_ | (modifiers_ << 8); }
    int virtualKeyCode() const { return virtualKeyCode_; }
    int modifiers() const { return modifiers_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Show();

    int virtualKeyCode_ = 0;
    int modifiers_ = 0;
};
