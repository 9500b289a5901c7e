/*
 * Holds the current locale, loads each locale's translations on first use and serves texts from
 * them. Both setters end in setLocaleRaw(), so listeners hear of a change through one signal.
 */
#include "i18n/locale_settings.h"

#include "i18n/app_locale_utils.h"
#include "shared/process_scope.h"

#include <QCollator>

#include <algorithm>
#include <cstddef>

LocaleSettings::LocaleSettings() = default;

LocaleSettings &LocaleSettings::instance()
{
    return ProcessScope::current().object<LocaleSettings>([] { return new LocaleSettings; });
}

const Translations &LocaleSettings::translations() const
{
    return translations(m_current);
}

const Translations &LocaleSettings::translations(AppLocale locale) const
{
    const auto slot = std::size_t(locale);
    // The once-flag lets several threads ask for the same locale while only one loads it.
    std::call_once(m_loaded[slot], [&] { m_translations[slot].emplace(Translations::load(locale)); });
    return *m_translations[slot];
}

void LocaleSettings::setLocaleRaw(const QString &text)
{
    const AppLocale resolved = AppLocaleUtils::fromLanguageText(text);
    if (resolved == m_current)
        return;
    // Stored before the signal, so that listeners calling translate() already get the new
    // language.
    m_current = resolved;
    emit localeChanged(m_current);
}

void LocaleSettings::setStartLocale(const std::optional<QString> &storedLanguage, const QLocale &systemLocale)
{
    // The system locale counts only when nothing is stored; a stored text that cannot be parsed
    // gives `en`.
    setLocaleRaw(storedLanguage.value_or(languageCode(AppLocaleUtils::findDeviceLocale(systemLocale))));
}

QString translate(QStringView dottedKey, const TextParams &params)
{
    // A key without a text is shown as the key itself.
    return LocaleSettings::instance().translations().text(dottedKey, params).value_or(dottedKey.toString());
}

QStringList sortedForReading(QStringList texts)
{
    const QCollator collator(
        QLocale(QLocale::codeToLanguage(languageCode(LocaleSettings::instance().currentLocale()))));
    std::stable_sort(texts.begin(), texts.end(),
        [&collator](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
    return texts;
}
