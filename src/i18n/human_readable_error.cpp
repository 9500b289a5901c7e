/*
 * Picks a translated sentence for the error codes that have one, and falls back to the code's own
 * text for the rest. The language is read at the time of the call, so a text already returned does
 * not follow a later change.
 */
#include "i18n/human_readable_error.h"

#include "i18n/locale_settings.h"

QString getHumanReableError(VeltraneAPIError code)
{
    switch (code) {
    case VeltraneAPIError::ERR_UNKNOWN:
        return translate(u"error.unknown_error_please_try_again");
    case VeltraneAPIError::ERR_AUTH_REQUIRED:
        return translate(u"error.session_expired_please_login_again");
    case VeltraneAPIError::ERR_USER_NOT_VERIFIED:
        return translate(u"error.account_have_not_yet_verified_please_check_your_inbox");
    case VeltraneAPIError::ERR_USER_EMAIL_PASSWORD_INCORRECT:
        return translate(u"error.incorrect_email_or_password");
    case VeltraneAPIError::ERR_NETWORK:
        return translate(u"error.network_error_please_check_your_internet_connection");
    case VeltraneAPIError::ERR_NOT_ENOUGH_NODES:
        return translate(u"error.there_are_not_enough_nodes_to_make_a_route");
    // A code without a case still yields a text, untranslated.
    default:
        return QString::fromUtf8(toString(code));
    }
}
