/*
 * Checks the translation tables of the supported locales against an expected English file, against
 * fixed sample texts and against each other. The English table is compared with the file entry by
 * entry, and the other locales are then measured against English, so English is the reference for
 * keys and parameters. Further tests pin down how a lookup tells plain from parameterised text and
 * how parameters are filled. The small helpers at the top fetch a table, turn a text into a
 * std::string for readable failures and list an entry's parameters.
 */
#include "i18n/locale_settings.h"

#include <QFile>
#include <QTextStream>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

const Translations &table(AppLocale locale)
{
    return LocaleSettings::instance().translations(locale);
}

// A key without a text gives "<missing>", so a comparison fails with a readable message instead of
// dereferencing an empty optional.
std::string textOf(AppLocale locale, const char *key, const TextParams &params = {})
{
    return table(locale).text(QString::fromLatin1(key), params).value_or(QStringLiteral("<missing>")).toStdString();
}

// Plain text counts as having no parameters, so both kinds of entry can be compared by their name
// lists alone.
QStringList parameterNamesOf(const TranslationEntry &entry)
{
    const auto *parameterised = std::get_if<ParameterisedText>(&entry);
    return parameterised ? parameterised->parameterNames() : QStringList();
}

// The expected English table: one "key<TAB>text" line per entry, line breaks written as \n.
std::vector<std::pair<QString, QString>> expectedEnglish()
{
    QFile file(QStringLiteral(VELTRANE_ENGLISH_TABLE));
    // A file that cannot be opened gives no rows, which the size assertion in
    // EnglishTableIsComplete turns into a failure.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    std::vector<std::pair<QString, QString>> rows;
    QTextStream stream(&file);
    QString line;
    while (stream.readLineInto(&line)) {
        // Only the first tab separates key from text; a later one stays part of the text.
        const qsizetype tab = line.indexOf(u'\t');
        QString text;
        for (qsizetype i = tab + 1; i < line.size(); ++i) {
            // A backslash takes the next character with it: "\n" becomes a line break, and before
            // another character the backslash is dropped, so a doubled one gives a single
            // backslash. A backslash at the very end of the line has nothing to escape and is
            // kept.
            if (line[i] == u'\\' && i + 1 < line.size())
                text += line[++i] == u'n' ? QChar(u'\n') : line[i];
            else
                text += line[i];
        }
        rows.emplace_back(line.left(tab), text);
    }
    return rows;
}

TEST(Translations, EnglishTableIsComplete)
{
    const auto expected = expectedEnglish();
    // The exact count catches an unreadable or shortened file, which would otherwise make the loop
    // below pass without comparing enough. It has to change together with the table.
    ASSERT_EQ(expected.size(), 232u);
    const Translations &english = table(AppLocale::en);
    // Fatal on purpose: the loop indexes keys() by the position in the expected rows, so the sizes
    // must agree first.
    ASSERT_EQ(english.keys().size(), qsizetype(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const auto &[key, text] = expected[i];
        SCOPED_TRACE(key.toStdString());
        // Compared by position, so the order of the keys is checked along with their names.
        EXPECT_EQ(english.keys()[qsizetype(i)], key);
        EXPECT_EQ(english.text(key).value_or(QString()).toStdString(), text.toStdString());
    }
}

TEST(Translations, EveryLocaleHasTheSameKeysAndParameters)
{
    const Translations &english = table(AppLocale::en);
    for (const AppLocale locale : kAppLocales) {
        SCOPED_TRACE(languageCode(locale).toStdString());
        const Translations &translated = table(locale);
        EXPECT_EQ(translated.keys(), english.keys());
        for (const QString &key : english.keys()) {
            SCOPED_TRACE(key.toStdString());
            const auto entry = translated.lookup(key);
            // The lines below dereference the entry and the text, so a missing key has to end the
            // test here.
            ASSERT_TRUE(entry.has_value());
            EXPECT_FALSE(translated.text(key)->isEmpty());
            QStringList names = parameterNamesOf(*entry);
            QStringList englishNames = parameterNamesOf(*english.lookup(key));
            // A translation may name its parameters in another order than English, so both lists
            // are sorted. Repeats remain in the lists, so using a parameter twice where English
            // has it once still fails.
            names.sort();
            englishNames.sort();
            EXPECT_EQ(names, englishNames);
        }
    }
}

TEST(Translations, FixedTranslationsAreKept)
{
    struct Row {
        const char *key;
        // The position in this array selects the locale, so it must keep the order of the locales
        // array below.
        std::array<const char *, 4> texts; // de, es, fr, it
    };
    const Row rows[] = {
        {"common.ok", {"OK", "Aceptar", "OK", "OK"}},
        {"common.loading_2", {"Laden...", "Cargando...", "Chargement...", "Caricamento..."}},
        {"common.version_version", {"Version 2.1", "Versión 2.1", "Version 2.1", "Versione 2.1"}},
        {"error.error_message", {"Fehler: boom", "Error: boom", "Erreur : boom", "Errore: boom"}},
        {"status.status_status", {"Status: up", "Estado: up", "Statut : up", "Stato: up"}},
        {"settings.port.connection_port_port",
            {"Verbindungsport: 8080", "Puerto de conexión: 8080", "Port de connexion : 8080",
                "Porta di connessione: 8080"}},
        {"landing_page.you_are_using_veltrane_qovr_version_currentversion_but",
            {"Sie verwenden Veltrane QOVR Version 1.0, aber die neueste Version ist 1.2. Bitte aktualisieren Sie "
             "die Anwendung.",
                "Estás utilizando la versión 1.0 de Veltrane QOVR, pero la última versión es 1.2. Por favor, "
                "actualiza la aplicación.",
                "Vous utilisez la version 1.0 de Veltrane QOVR, mais la dernière version est la 1.2. Veuillez "
                "mettre à jour l'application.",
                "Stai utilizzando la versione Veltrane QOVR 1.0, ma l'ultima versione è la 1.2. Si prega di "
                "aggiornare l'applicazione."}},
        {"shroud_platform.select_refreshn_period",
            {"Aktualisierungszeitraum auswählen", "Seleccionar período de actualización",
                "Sélectionner la période de rafraîchissement", "Seleziona il periodo di aggiornamento"}},
        {"no_translate.zurazavu", {"Zurazavu", "Zurazavu", "Zurazavu", "Zurazavu"}},
    };
    // One set of values serves the whole table: a row uses the parameters its text names and the
    // others have no effect, as for "common.ok", which names none.
    const TextParams params {{QStringLiteral("version"), QStringLiteral("2.1")},
        {QStringLiteral("message"), QStringLiteral("boom")}, {QStringLiteral("status"), QStringLiteral("up")},
        {QStringLiteral("port"), QStringLiteral("8080")}, {QStringLiteral("currentVersion"), QStringLiteral("1.0")},
        {QStringLiteral("latestVersion"), QStringLiteral("1.2")}};
    const std::array locales {AppLocale::de, AppLocale::es, AppLocale::fr, AppLocale::it};
    for (const auto &row : rows) {
        for (std::size_t i = 0; i < locales.size(); ++i) {
            SCOPED_TRACE(languageCode(locales[i]).toStdString() + " " + row.key);
            EXPECT_EQ(textOf(locales[i], row.key, params), row.texts[i]);
        }
    }
}

TEST(Translations, UntranslatedSectionIsTheSameEverywhereAndTheRestIsTranslated)
{
    const Translations &english = table(AppLocale::en);
    for (const AppLocale locale : {AppLocale::de, AppLocale::es, AppLocale::fr, AppLocale::it}) {
        SCOPED_TRACE(languageCode(locale).toStdString());
        qsizetype sameAsEnglish = 0;
        for (const QString &key : english.keys()) {
            // No parameters are passed, so the texts are compared with their placeholders still in
            // them.
            const bool same = table(locale).text(key) == english.text(key);
            if (key.startsWith(QLatin1String("no_translate.")))
                EXPECT_TRUE(same) << key.toStdString();
            else if (same)
                ++sameAsEnglish;
        }
        // Only a handful of words such as "OK" or "Name" are spelt the same.
        EXPECT_LT(sameAsEnglish, 10);
    }
}

TEST(Translations, FrenchPutsABlankBeforeEveryColon)
{
    const Translations &french = table(AppLocale::fr);
    for (const QString &key : french.keys()) {
        // The key comes from this same table, so the text is there to dereference.
        const QString text = *french.text(key);
        // Walks from colon to colon, resuming one character after the last hit. In "Erreur : boom"
        // the colon is at 7 and the blank at 6; a colon at position 0 fails because nothing can
        // precede it.
        for (qsizetype i = text.indexOf(u':'); i >= 0; i = text.indexOf(u':', i + 1))
            EXPECT_TRUE(i > 0 && text[i - 1] == u' ') << key.toStdString();
    }
}

TEST(Translations, LookupGivesPlainTextParameterisedTextOrNothing)
{
    const Translations &english = table(AppLocale::en);

    const auto plain = english.lookup(u"settings.port.change_port");
    // The optional is tested first, since holds_alternative needs an entry to look at.
    ASSERT_TRUE(plain && std::holds_alternative<QString>(*plain));
    EXPECT_EQ(std::get<QString>(*plain), QStringLiteral("Change port"));

    const auto parameterised = english.lookup(u"shroud_platform.total_number_of_active_routes_activeroutes");
    ASSERT_TRUE(parameterised && std::holds_alternative<ParameterisedText>(*parameterised));
    const auto &activeRoutes = std::get<ParameterisedText>(*parameterised);
    EXPECT_EQ(activeRoutes.parameterNames(), QStringList {QStringLiteral("activeRoutes")});
    EXPECT_EQ(activeRoutes({{QStringLiteral("activeRoutes"), QStringLiteral("3")}}).toStdString(),
        "Total number of active routes: 3");

    // Neither the name of a section, nor a path that goes on past a text, nor a path that ends in
    // a dot is a key; each must give nothing rather than a partial match.
    for (const char *unknown : {"settings.port", "settings.port.change_port.more", "settings.nope", "", "common."}) {
        SCOPED_TRACE(unknown);
        EXPECT_FALSE(english.lookup(QString::fromLatin1(unknown)).has_value());
        EXPECT_FALSE(english.text(QString::fromLatin1(unknown)).has_value());
    }
}

TEST(Translations, ParametersAreFilledOnce)
{
    const ParameterisedText text(u"{a} and {b}, {a} again; {not a name} stays");
    // The names come in order of appearance and with repeats, so "a" is listed twice. "{not a
    // name}" contains blanks and is not taken for a parameter.
    EXPECT_EQ(text.parameterNames(), (QStringList {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("a")}));
    // A value that looks like a parameter is shown as it is; a missing parameter stays visible.
    EXPECT_EQ(text({{QStringLiteral("a"), QStringLiteral("{b}")}}).toStdString(),
        "{b} and {b}, {b} again; {not a name} stays");
    // The value spells the very parameter it fills. Filling in repeated passes would find it
    // again, so the braces must survive.
    EXPECT_EQ(textOf(AppLocale::en, "error.error_message", {{QStringLiteral("message"), QStringLiteral("{message}")}}),
        "Error: {message}");
}

TEST(Translations, CommandsAndNamesAreNotTranslated)
{
    for (const AppLocale locale : kAppLocales) {
        SCOPED_TRACE(languageCode(locale).toStdString());
        // The line breaks belong to the expected text: the command has to stand on a line of its
        // own, directly after the colon, in each language.
        EXPECT_NE(textOf(locale, "error.please_run_this_command_in_a_terminal_sudo_systemctl_re")
                      .find(":\nsudo systemctl restart rarezudov\n\n"),
            std::string::npos);
        EXPECT_NE(textOf(locale, "error.cannot_connect_to_rarezudov_service").find("veltraned"), std::string::npos);
        EXPECT_NE(textOf(locale, "landing_page.sso.login_with_saml_sso").find("SAML"), std::string::npos);
    }
}

} // namespace
