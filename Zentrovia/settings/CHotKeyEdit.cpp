#include "Zentrovia/settings/CHotKeyEdit.h"

#include <QKeyEvent>
#include <QKeySequence>

#include "platform/HotKeyTranslation.h"

namespace {

constexpr int kByte = 0xFF;
constexpr const char* kNoKey = "None";

bool IsModifierKey(int key) {
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta ||
           key == Qt::Key_AltGr;
}

}  // namespace

CHotKeyEdit::CHotKeyEdit(QWidget* parent) : QLineEdit(parent) {
    setReadOnly(true);
    // The read-only edit must still take Tab and the other keys a hot key may use.
    setFocusPolicy(Qt::StrongFocus);
    Show();
}

void CHotKeyEdit::SetHotKey(int packed) {
    virtualKeyCode_ = packed & kByte;
    modifiers_ = (packed >> 8) & kByte;
    Show();
}

void CHotKeyEdit::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    event->accept();
    if (IsModifierKey(key)) return;
    const bool plain = (modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0;
    if (plain && (key == Qt::Key_Backspace || key == Qt::Key_Delete)) {
        SetHotKey(0);
        return;
    }
    const int code = platform::VirtualKeyForQtKey(static_cast<Qt::Key>(key), modifiers & Qt::KeypadModifier);
    if (code == 0) return;
    virtualKeyCode_ = code;
    modifiers_ = platform::StoredModifiersForQt(modifiers);
    Show();
}

void CHotKeyEdit::Show() {
    const auto key = platform::QtKeyForVirtualKey(virtualKeyCode_);
    if (!key) {
        setText(QString::fromLatin1(kNoKey));
        return;
    }
    Qt::KeyboardModifiers modifiers = platform::QtModifiersForStored(modifiers_);
    if (key->keypad) modifiers |= Qt::KeypadModifier;
    setText(QKeySequence(QKeyCombination(modifiers, key->key)).toString(QKeySequence::NativeText));
}
