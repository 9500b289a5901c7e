/*
 * Reduces a language text or a platform locale to language, script and country codes and picks the
 * closest supported locale from them. Texts go through parseLanguageText() and then resolve();
 * platform locales have their retired codes replaced first. Every path ends in a supported locale,
 * with `en` when nothing fits.
 */
#include "i18n/app_locale_utils.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <iterator>
#include <vector>

namespace {

// Supported locales carry a language alone, so their script and country compare as empty in
// resolve().
LocaleCodes codesOf(AppLocale locale)
{
    return {languageCode(locale), {}, {}};
}

} // namespace

QList<QLocale> AppLocaleUtils::supportedLocales()
{
    QList<QLocale> locales;
    for (const AppLocale locale : kAppLocales)
        locales.append(QLocale(QLocale::codeToLanguage(languageCode(locale))));
    return locales;
}

AppLocale AppLocaleUtils::findDeviceLocale()
{
    return findDeviceLocale(QLocale::system());
}

AppLocale AppLocaleUtils::findDeviceLocale(const QLocale &systemLocale)
{
    return resolve(withCurrentCodes({QLocale::languageToCode(systemLocale.language()),
        QLocale::scriptToCode(systemLocale.script()), QLocale::territoryToCode(systemLocale.territory())}));
}

AppLocale AppLocaleUtils::fromLanguageText(QStringView text)
{
    const auto codes = parseLanguageText(text);
    return codes ? resolve(*codes) : AppLocale::en;
}

std::optional<LocaleCodes> AppLocaleUtils::parseLanguageText(QStringView text)
{
    // Anchored on top of its own ^ and $, since $ alone would also accept a trailing line break.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QStringLiteral("^([a-z]{2,3})(?:[_-]([A-Za-z]{4}))?(?:[_-]([A-Z]{2}|[0-9]{3}))?$")));
    const auto match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    return LocaleCodes {match.captured(1), match.captured(2), match.captured(3)};
}

AppLocale AppLocaleUtils::resolve(const LocaleCodes &codes)
{
    // An exact match needs empty script and country, as in "de". For "de_DE" it fails, the
    // language step finds `de`, no country equals DE, and the first locale of that language is
    // taken.
    const auto exact = std::ranges::find_if(kAppLocales, [&](AppLocale locale) { return codesOf(locale) == codes; });
    if (exact != kAppLocales.end())
        return *exact;

    std::vector<AppLocale> sameLanguage;
    std::ranges::copy_if(kAppLocales, std::back_inserter(sameLanguage),
        [&](AppLocale locale) { return codesOf(locale).language == codes.language; });
    const auto sameCountry = [&](AppLocale locale) { return codesOf(locale).country == codes.country; };
    if (!sameLanguage.empty()) {
        const auto match = std::ranges::find_if(sameLanguage, sameCountry);
        return match != sameLanguage.end() ? *match : sameLanguage.front();
    }
    // Reached only for an unsupported language. "pt_BR" finds no country BR and falls back to
    // `en`; plain "pt" has an empty country, which equals that of `en`, the first in the list.
    const auto match = std::ranges::find_if(kAppLocales, sameCountry);
    return match != kAppLocales.end() ? *match : AppLocale::en;
}

LocaleCodes AppLocaleUtils::withCurrentCodes(LocaleCodes codes)
{
    static const QHash<QString, QString> languages {
        {QStringLiteral("iw"), QStringLiteral("he")},
        {QStringLiteral("in"), QStringLiteral("id")},
        {QStringLiteral("ji"), QStringLiteral("yi")},
        {QStringLiteral("jw"), QStringLiteral("jv")},
        {QStringLiteral("mo"), QStringLiteral("ro")},
    };
    static const QHash<QString, QString> countries {
        {QStringLiteral("BU"), QStringLiteral("MM")},
        {QStringLiteral("DD"), QStringLiteral("DE")},
        {QStringLiteral("FX"), QStringLiteral("FR")},
        {QStringLiteral("TP"), QStringLiteral("TL")},
        {QStringLiteral("YD"), QStringLiteral("YE")},
        {QStringLiteral("ZR"), QStringLiteral("CD")},
    };
    // The second argument returns the code itself when the table lacks it, so DD becomes DE while
    // FR stays FR. The script is left as it is.
    codes.language = languages.value(codes.language, codes.language);
    codes.country = countries.value(codes.country, codes.country);
    return codes;
}
