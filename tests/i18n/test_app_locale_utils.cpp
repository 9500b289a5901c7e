/*
 * Checks how language texts, device locales and old codes are turned into the application's own
 * locales. A text is first judged by its form and then by its language; a malformed text and an
 * unsupported language both end in English. The last two tests tie the codes, the names and the
 * list of supported locales to the order of kAppLocales.
 */
#include "i18n/app_locale_utils.h"

#include <gtest/gtest.h>

namespace {

struct TextCase {
    const char *text;
    AppLocale expected;
};

TEST(AppLocaleUtils, LanguageTextIsDecidedByTheLanguageAlone)
{
    // The form is strict in places: "it_latn" passes with a lower-case script, but "de_de" fails
    // because a country needs capitals, and "de_DEU" fails although the three digits of "es_419"
    // are accepted. "de\n" guards against a pattern whose end mark tolerates a final newline.
    const TextCase cases[] = {
        {"de", AppLocale::de},
        {"de_DE", AppLocale::de},
        {"de-DE", AppLocale::de},
        {"de_AT", AppLocale::de},
        {"es_419", AppLocale::es},
        {"fr-Latn-CA", AppLocale::fr},
        {"it_latn", AppLocale::it},
        {"en_GB", AppLocale::en},
        {"pt", AppLocale::en},
        {"pt_BR", AppLocale::en},
        {"zh_Hant_TW", AppLocale::en},
        {"DE", AppLocale::en},
        {"De", AppLocale::en},
        {"", AppLocale::en},
        {"de_de", AppLocale::en},
        {"de\n", AppLocale::en},
        {" de", AppLocale::en},
        {"de_", AppLocale::en},
        {"deutsch", AppLocale::en},
        {"de_DE.UTF-8", AppLocale::en},
        {"de_DEU", AppLocale::en},
    };
    for (const auto &[text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(AppLocaleUtils::fromLanguageText(QString::fromUtf8(text)), expected);
    }
}

TEST(AppLocaleUtils, ParsesLanguageScriptAndCountry)
{
    EXPECT_EQ(AppLocaleUtils::parseLanguageText(u"zh-Hant-TW"),
        (LocaleCodes {QStringLiteral("zh"), QStringLiteral("Hant"), QStringLiteral("TW")}));
    // Without a script the second part goes to the country, and the script stays empty.
    EXPECT_EQ(
        AppLocaleUtils::parseLanguageText(u"es_419"), (LocaleCodes {QStringLiteral("es"), {}, QStringLiteral("419")}));
    EXPECT_EQ(AppLocaleUtils::parseLanguageText(u"fil"), (LocaleCodes {QStringLiteral("fil"), {}, {}}));
    EXPECT_EQ(AppLocaleUtils::parseLanguageText(u"e"), std::nullopt);
}

TEST(AppLocaleUtils, DeviceLocaleFallsBackToEnglish)
{
    const TextCase cases[] = {
        {"fr_CA", AppLocale::fr},
        {"it_CH", AppLocale::it},
        {"ja_JP", AppLocale::en},
        {"de_AT", AppLocale::de},
        {"es_MX", AppLocale::es},
        {"en_AU", AppLocale::en},
        {"sr_Latn_RS", AppLocale::en},
        {"C", AppLocale::en},
    };
    for (const auto &[name, expected] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(AppLocaleUtils::findDeviceLocale(QLocale(QString::fromUtf8(name))), expected);
    }
}

TEST(AppLocaleUtils, RetiredCodesAreReplaced)
{
    struct Case {
        LocaleCodes retired;
        LocaleCodes current;
    };
    const auto codes = [](const char *language, const char *country) {
        return LocaleCodes {QString::fromLatin1(language), {}, QString::fromLatin1(country)};
    };
    // Language and country are replaced independently: "in"/"ID" changes just the language,
    // "de"/"DD" just the country. The last two rows hold current or empty codes, which must come
    // back unchanged.
    const Case cases[] = {
        {codes("iw", "IL"), codes("he", "IL")},
        {codes("in", "ID"), codes("id", "ID")},
        {codes("mo", "MD"), codes("ro", "MD")},
        {codes("de", "DD"), codes("de", "DE")},
        {codes("fr", "FX"), codes("fr", "FR")},
        {codes("my", "BU"), codes("my", "MM")},
        {codes("pt", "TP"), codes("pt", "TL")},
        {codes("ar", "YD"), codes("ar", "YE")},
        {codes("fr", "ZR"), codes("fr", "CD")},
        {codes("de", "DE"), codes("de", "DE")},
        {codes("it", ""), codes("it", "")},
    };
    for (const auto &[retired, current] : cases) {
        SCOPED_TRACE((retired.language + u'_' + retired.country).toStdString());
        EXPECT_EQ(AppLocaleUtils::withCurrentCodes(retired), current);
    }
}

TEST(AppLocaleUtils, SupportedLocalesFollowTheEnumeration)
{
    const QList<QLocale> locales = AppLocaleUtils::supportedLocales();
    // Stops on a different size, since the loop uses the same index for both lists.
    ASSERT_EQ(locales.size(), qsizetype(kAppLocales.size()));
    for (std::size_t i = 0; i < kAppLocales.size(); ++i)
        EXPECT_EQ(QLocale::languageToCode(locales[qsizetype(i)].language()), languageCode(kAppLocales[i]));
}

TEST(AppLocale, CodesAndDisplayNames)
{
    // Both lists follow the order of kAppLocales. A new locale needs an entry at the same position
    // in each, or the loop below reads past their end.
    const QStringList codes {
        QStringLiteral("en"), QStringLiteral("de"), QStringLiteral("es"), QStringLiteral("fr"), QStringLiteral("it")};
    const QStringList names {QStringLiteral("English"), QStringLiteral("Deutsch"), QStringLiteral("Español"),
        QStringLiteral("Français"), QStringLiteral("Italiano")};
    for (std::size_t i = 0; i < kAppLocales.size(); ++i) {
        EXPECT_EQ(languageCode(kAppLocales[i]).toStdString(), codes[qsizetype(i)].toStdString());
        EXPECT_EQ(displayName(kAppLocales[i]).toStdString(), names[qsizetype(i)].toStdString());
        // The round trip: a locale's own code must be read back as that locale.
        EXPECT_EQ(AppLocaleUtils::fromLanguageText(languageCode(kAppLocales[i])), kAppLocales[i]);
    }
}

} // namespace
