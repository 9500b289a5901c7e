#pragma once

#include "i18n/app_locale.h"
#include "i18n/translations.h"

#include <QLocale>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <mutex>
#include <optional>

// Holds the current locale and its translations; tells observers when the locale really changes.
class LocaleSettings : public QObject {
    Q_OBJECT
public:
    static LocaleSettings &instance();

    AppLocale currentLocale() const { return m_current; }
    // Always the translations of currentLocale().
    const Translations &translations() const;
    const Translations &translations(AppLocale locale) const;

    // Resolves a language text such as "de" or "fr_CA" to a supported locale and makes it current.
    void setLocaleRaw(const QString &text);

    // Makes the saved language current at start: the stored "language" value when there is one,
    // else the language of the device's locale.
    void setStartLocale(const std::optional<QString> &storedLanguage, const QLocale &systemLocale = QLocale::system());

signals:
    void localeChanged(AppLocale locale);

private:
    LocaleSettings();

    // Each table is read on its first use: a start in one language reads one table.
    mutable std::array<std::optional<Translations>, kAppLocales.size()> m_translations;
    mutable std::array<std::once_flag, kAppLocales.size()> m_loaded;
    AppLocale m_current = AppLocale::en;
};

// The text of `dottedKey` in the current language; the key itself when the table lacks it, so a
// missing text shows up instead of vanishing.
QString translate(QStringView dottedKey, const TextParams &params = {});

// `texts` in the alphabetical order of the current language, as a reader of it expects a list.
QStringList sortedForReading(QStringList texts);
