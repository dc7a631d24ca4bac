#include "Zentrovia/TuningRefusedNotice.h"

#include <QTimer>

#include "gpu/TuningPath.h"
#include "platform/MessageBox.h"

namespace {

std::string NoticeText(const std::string& reason) {
    return "The card's settings could not be changed: " +
           (reason.empty() ? std::string("the driver refuses them to this user") : reason) +
           ".\n\nZentrovia makes settings through its tuning service zentroviad. Install the zentrovia "
           "package "
           "(it starts the service when it is needed) or start the service as the administrator, and make "
           "sure "
           "your user may tune: a member of a group named in /etc/zentrovia/zentroviad.conf (sudo by "
           "default), "
           "or the person at the desk.";
}

}  // namespace

void WatchForRefusedTuning() {
    SetTuningRefusalObserver([] {
        // Once per run; the box waits for the event loop, so that no driver call or timer tick is inside it.
        SetTuningRefusalObserver({});
        QTimer::singleShot(0, [] {
            platform::ShowMessageBox(
                {NoticeText(TuningRefusalReason()), "Zentrovia", platform::MessageIcon::Warning});
        });
    });
}
