/*
 * Turns an exception into an alert: the two known exception types show their own message inside a
 * translated frame, while others show a general text and leave their details in the log.
 */
#include "app/providers/screen_context.h"

#include "i18n/locale_settings.h"
#include "runtime/log_desktop.h"
#include "shared/exceptions.h"

void ScreenContext::showFailure(const std::exception &error, const QString &what) const
{
    const auto message = [](const QString &text) {
        return translate(u"error.error_message", {{QStringLiteral("message"), text}});
    };
    // The pointer form of dynamic_cast gives null on a mismatch, so the next type is tried.
    if (const auto *platform = dynamic_cast<const VeltraneAPIException *>(&error)) {
        showAlert(message(platform->message()));
    } else if (const auto *engine = dynamic_cast<const VeltraneSDKException *>(&error)) {
        showAlert(message(engine->message()));
    } else {
        logger().error(what, error);
        showAlert(translate(u"error.unknown_error_please_try_again"));
    }
}
