#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringView>

#include <nlohmann/json.hpp>

#include <optional>

// Named parameters of a parameterised text, filled in where the text says {name}.
using TextParams = QHash<QString, QString>;

// The supported locales, in the order the language list shows them. `en` is the base and fallback.
enum class AppLocale { en, de, es, fr, it };

// One locale's table of texts, organised in nested sections and reached by dotted key.
class Translations {
public:
    explicit Translations(nlohmann::ordered_json table);

    // The text at `dottedKey` with `params` filled in; nothing when the table has no such text.
    std::optional<QString> text(QStringView dottedKey, const TextParams &params = {}) const;

private:
    nlohmann::ordered_json m_table;
};

// Holds the current locale and its translations; tells observers when the locale really changes.
class LocaleSettings : public QObject {
    Q_OBJECT
public:
    static LocaleSettings &instance();

    AppLocale currentLocale() const { return m_current; }
    const Translations &translations() const;
    // Resolves a language text such as "de" or "fr_CA" to a supported locale and makes it current.
    void setLocaleRaw(const QString &text);

signals:
    void localeChanged(AppLocale locale);

private:
    LocaleSettings();

    AppLocale m_current = AppLocale::en;
};

// The text of `dottedKey` in the current language; the key itself when the table lacks it, so a
// missing text shows up instead of vanishing.
QString translate(QStringView dottedKey, const TextParams &params = {});
