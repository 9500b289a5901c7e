/*
 * Maps each locale to its code and display name through a table whose rows must keep the order of
 * the enumeration.
 */
#include "i18n/app_locale.h"

#include <cstddef>

namespace {

struct LocaleNames {
    const char *code;
    const char *displayName;
};

// Indexed by AppLocale.
constexpr std::array<LocaleNames, kAppLocales.size()> kNames {{
    {"en", "English"},
    {"de", "Deutsch"},
    {"es", "Español"},
    {"fr", "Français"},
    {"it", "Italiano"},
}};

} // namespace

QString languageCode(AppLocale locale)
{
    return QString::fromLatin1(kNames[std::size_t(locale)].code);
}

QString displayName(AppLocale locale)
{
    // "Español" and "Français" hold characters outside ASCII, so these names need UTF-8 decoding.
    return QString::fromUtf8(kNames[std::size_t(locale)].displayName);
}
