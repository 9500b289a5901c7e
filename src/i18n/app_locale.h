#pragma once

#include <QString>

#include <array>

// The supported locales, in the order the language list shows them. `en` is the base and fallback.
enum class AppLocale { en, de, es, fr, it };

inline constexpr std::array kAppLocales {AppLocale::en, AppLocale::de, AppLocale::es, AppLocale::fr, AppLocale::it};

// The locale's language code, such as "de"; the same as the member's name.
QString languageCode(AppLocale locale);

// The locale's name in its own language, as the language list shows it.
QString displayName(AppLocale locale);
