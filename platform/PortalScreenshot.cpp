#include "platform/PortalScreenshot.h"

#include "platform/PortalReplies.h"
#include "platform/PortalRequest.h"

namespace platform::portal {

void RequestScreenshot(QObject* owner, const DesktopPortal& portal, ScreenshotTaken done,
                       std::chrono::milliseconds timeout) {
    const QVariantMap options = {{QStringLiteral("interactive"), false}, {QStringLiteral("modal"), false}};
    PortalRequest::Send(owner, portal, QString::fromLatin1(kScreenshotInterface),
                        QStringLiteral("Screenshot"), {QString()}, options, timeout,
                        [done = std::move(done)](const Answer& answer) {
                            if (answer.outcome != Answer::Outcome::Granted) {
                                done(std::nullopt, answer.failure);
                                return;
                            }
                            const auto file = LocalPathOfUri(answer.results.value(QStringLiteral("uri")));
                            if (!file) {
                                done(std::nullopt, "the answer names no local file");
                                return;
                            }
                            done(file, {});
                        });
}

}  // namespace platform::portal
