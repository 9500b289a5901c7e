#include "i18n/locale_settings.h"

#include <QFile>

#include <array>

namespace {

constexpr std::array kLocaleCodes{"en", "de", "es", "fr", "it"};

nlohmann::ordered_json loadTable(const char *code)
{
    QFile file(QStringLiteral(":/i18n/%1.json").arg(QLatin1String(code)));
    if (!file.open(QIODevice::ReadOnly))
        return nlohmann::ordered_json::object();
    return nlohmann::ordered_json::parse(file.readAll().toStdString());
}

const std::array<Translations, 5> &allTranslations()
{
    static const std::array<Translations, 5> tables{
        Translations(loadTable(kLocaleCodes[0])), Translations(loadTable(kLocaleCodes[1])),
        Translations(loadTable(kLocaleCodes[2])), Translations(loadTable(kLocaleCodes[3])),
        Translations(loadTable(kLocaleCodes[4]))};
    return tables;
}

} // namespace

Translations::Translations(nlohmann::ordered_json table) : m_table(std::move(table)) {}

std::optional<QString> Translations::text(QStringView dottedKey, const TextParams &params) const
{
    const nlohmann::ordered_json *node = &m_table;
    for (const auto part : dottedKey.tokenize(u'.')) {
        if (!node->is_object())
            return std::nullopt;
        const auto found = node->find(part.toString().toStdString());
        if (found == node->end())
            return std::nullopt;
        node = &*found;
    }
    if (!node->is_string())
        return std::nullopt;
    QString text = QString::fromStdString(node->get<std::string>());
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        text.replace(QLatin1Char('{') + it.key() + QLatin1Char('}'), it.value());
    return text;
}

LocaleSettings::LocaleSettings() = default;

LocaleSettings &LocaleSettings::instance()
{
    static LocaleSettings settings;
    return settings;
}

const Translations &LocaleSettings::translations() const
{
    return allTranslations()[std::size_t(m_current)];
}

void LocaleSettings::setLocaleRaw(const QString &text)
{
    AppLocale resolved = AppLocale::en;
    for (std::size_t i = 0; i < kLocaleCodes.size(); ++i) {
        if (text == QLatin1String(kLocaleCodes[i]))
            resolved = AppLocale(i);
    }
    if (resolved == m_current)
        return;
    m_current = resolved;
    emit localeChanged(m_current);
}

QString translate(QStringView dottedKey, const TextParams &params)
{
    return LocaleSettings::instance().translations().text(dottedKey, params).value_or(dottedKey.toString());
}
