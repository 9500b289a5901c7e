#pragma once

#include "i18n/app_locale.h"

#include <QList>
#include <QLocale>
#include <QString>
#include <QStringView>

#include <optional>

// A locale as language, script and country codes; script and country may be empty.
struct LocaleCodes {
    QString language;
    QString script;
    QString country;

    bool operator==(const LocaleCodes &) const = default;
};

// Turns language texts and platform locales into supported locales.
class AppLocaleUtils {
public:
    // The supported locales in enumeration order, each built from its language alone.
    static QList<QLocale> supportedLocales();

    // The supported locale that best fits the operating system's locale.
    static AppLocale findDeviceLocale();
    static AppLocale findDeviceLocale(const QLocale &systemLocale);

    // A language text such as "de", "de_DE" or "zh-Hant-TW" resolved to a supported locale; any
    // text not of that form gives `en`.
    static AppLocale fromLanguageText(QStringView text);

    // The codes of a language text, or nothing when it is not of the accepted form.
    static std::optional<LocaleCodes> parseLanguageText(QStringView text);

    // The best supported locale for `codes`: the language decides, and `en` is the fallback.
    static AppLocale resolve(const LocaleCodes &codes);

    // `codes` with retired language and country codes replaced by their current ones.
    static LocaleCodes withCurrentCodes(LocaleCodes codes);
};
