#pragma once

#include <functional>
#include <string>

namespace platform {

enum class MessageIcon { None, Error, Warning, Information, Question };
enum class MessageButtons { Ok, OkCancel, YesNo };
enum class MessageAnswer { Ok, Cancel, Yes, No };

// One message box: UTF-8 texts, shown modally with no owner unless `owner` (a QWidget*) is given.
struct MessageBoxRequest {
    std::string text;
    std::string caption;
    MessageIcon icon = MessageIcon::None;
    MessageButtons buttons = MessageButtons::Ok;
    void* owner = nullptr;
};

using MessageBoxHandler = std::function<MessageAnswer(const MessageBoxRequest&)>;

// Shows the box through the current handler: a real Qt message box unless a test replaced it.
MessageAnswer ShowMessageBox(const MessageBoxRequest& request);

// Test seam: every later message box goes to `handler`; an empty handler restores the real one.
void SetMessageBoxHandler(MessageBoxHandler handler);

}  // namespace platform
