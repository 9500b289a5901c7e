#include "i18n/translations.h"

#include <QFile>
#include <QRegularExpression>

#include <stdexcept>

namespace {

const QRegularExpression &parameterPattern()
{
    static const QRegularExpression pattern(QStringLiteral(R"(\{([A-Za-z][A-Za-z0-9_]*)\})"));
    return pattern;
}

} // namespace

// The pattern is cut into pieces once, so a parameter value that itself contains {name} is
// shown as it is instead of being filled in again.
ParameterisedText::ParameterisedText(QStringView pattern)
{
    qsizetype literalStart = 0;
    for (const auto &match : parameterPattern().globalMatch(pattern)) {
        if (match.capturedStart() > literalStart)
            m_pieces.push_back({pattern.sliced(literalStart, match.capturedStart() - literalStart).toString()});
        m_pieces.push_back({match.captured(1), true});
        literalStart = match.capturedEnd();
    }
    if (literalStart < pattern.size())
        m_pieces.push_back({pattern.sliced(literalStart).toString()});
}

QString ParameterisedText::operator()(const TextParams &params) const
{
    QString joined;
    for (const auto &piece : m_pieces) {
        if (!piece.isParameter)
            joined += piece.text;
        else if (const auto value = params.constFind(piece.text); value != params.cend())
            joined += *value;
        else
            joined += QLatin1Char('{') + piece.text + QLatin1Char('}');
    }
    return joined;
}

QStringList ParameterisedText::parameterNames() const
{
    QStringList names;
    for (const auto &piece : m_pieces) {
        if (piece.isParameter)
            names.append(piece.text);
    }
    return names;
}

Translations::Translations(const nlohmann::ordered_json &table)
{
    addSection(QString(), table);
}

// Registers the compiled-in tables; referencing them here also keeps a static link from dropping them.
static void registerTableResources()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(i18n);
        return true;
    }();
    Q_UNUSED(registered);
}

Translations Translations::load(AppLocale locale)
{
    registerTableResources();
    const QString path = QStringLiteral(":/i18n/%1.json").arg(languageCode(locale));
    QFile file(path);
    // The tables are compiled in; a missing one is a broken build, not a runtime condition.
    if (!file.open(QIODevice::ReadOnly))
        throw std::logic_error("missing translation table " + path.toStdString());
    return Translations(nlohmann::ordered_json::parse(file.readAll().toStdString()));
}

void Translations::addSection(const QString &prefix, const nlohmann::ordered_json &section)
{
    for (const auto &[name, value] : section.items()) {
        const QString key = prefix + QString::fromStdString(name);
        if (value.is_object()) {
            addSection(key + QLatin1Char('.'), value);
            continue;
        }
        const QString text = QString::fromStdString(value.get<std::string>());
        // Most texts have no parameter; the brace test spares them the pattern search.
        if (text.contains(u'{') && text.contains(parameterPattern()))
            m_entries.insert(key, ParameterisedText(text));
        else
            m_entries.insert(key, text);
        m_keys.append(key);
    }
}

std::optional<TranslationEntry> Translations::lookup(QStringView dottedKey) const
{
    const auto found = m_entries.constFind(dottedKey.toString());
    if (found == m_entries.cend())
        return std::nullopt;
    return *found;
}

std::optional<QString> Translations::text(QStringView dottedKey, const TextParams &params) const
{
    const auto entry = lookup(dottedKey);
    if (!entry)
        return std::nullopt;
    if (const auto *parameterised = std::get_if<ParameterisedText>(&*entry))
        return (*parameterised)(params);
    return std::get<QString>(*entry);
}
