#pragma once

#include "i18n/app_locale.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <nlohmann/json.hpp>

#include <optional>
#include <variant>
#include <vector>

// Named parameters of a parameterised text, filled in where the text says {name}.
using TextParams = QHash<QString, QString>;

// A text with named parameters: called with their values, it returns the joined text.
class ParameterisedText {
public:
    explicit ParameterisedText(QStringView pattern);

    // A parameter missing from `params` stays visible as {name}, so the fault shows on screen.
    QString operator()(const TextParams &params) const;
    QStringList parameterNames() const;

private:
    struct Piece {
        QString text;
        bool isParameter = false;
    };
    std::vector<Piece> m_pieces;
};

// An entry of the table: a plain text or a parameterised one.
using TranslationEntry = std::variant<QString, ParameterisedText>;

// One locale's table of texts, organised in nested sections and reached by dotted key.
class Translations {
public:
    explicit Translations(const nlohmann::ordered_json &table);

    // The table compiled into the program for `locale`.
    static Translations load(AppLocale locale);

    // The entry at `dottedKey`, such as "settings.port.change_port"; nothing for an unknown key.
    std::optional<TranslationEntry> lookup(QStringView dottedKey) const;
    // The text at `dottedKey` with `params` filled in; nothing for an unknown key.
    std::optional<QString> text(QStringView dottedKey, const TextParams &params = {}) const;
    // Every dotted key, in table order.
    const QStringList &keys() const { return m_keys; }

private:
    void addSection(const QString &prefix, const nlohmann::ordered_json &section);

    QStringList m_keys;
    QHash<QString, TranslationEntry> m_entries;
};
