/*
 * Checks the process-wide locale settings through their change signal, the texts they translate,
 * the order they give to lists and the locale they start with. The fixture puts the shared object
 * back to English and only then connects a receiver that records the changes, so the record holds
 * what the test did and not the reset. The tests then feed raw language strings in and compare the
 * record, the current locale and the texts with what is expected.
 */
#include "i18n/locale_settings.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The settings are one process-wide object: every test starts and ends in English.
class LocaleSettingsTest : public testing::Test {
protected:
    void SetUp() override
    {
        settings.setLocaleRaw(QStringLiteral("en"));
        QObject::connect(&settings, &LocaleSettings::localeChanged, &receiver,
            [this](AppLocale locale) { notified.push_back(locale); });
    }
    void TearDown() override { settings.setLocaleRaw(QStringLiteral("en")); }

    LocaleSettings &settings = LocaleSettings::instance();
    // Context object of the connection. Its destruction with the fixture disconnects the lambda,
    // which captures this, so the longer-lived settings never call into a fixture that is gone.
    QObject receiver;
    std::vector<AppLocale> notified;
};

TEST_F(LocaleSettingsTest, ObserversHearOnlyRealChanges)
{
    settings.setLocaleRaw(QStringLiteral("de"));
    // The region does not matter here: "de_DE" gives the same AppLocale as "de", so neither this
    // call nor the next one adds to the record.
    settings.setLocaleRaw(QStringLiteral("de_DE"));
    settings.setLocaleRaw(QStringLiteral("de"));
    EXPECT_EQ(notified, std::vector {AppLocale::de});
    EXPECT_EQ(settings.currentLocale(), AppLocale::de);

    // An unsupported language falls back to English, which is a change from German.
    settings.setLocaleRaw(QStringLiteral("pt"));
    settings.setLocaleRaw(QStringLiteral("en"));
    EXPECT_EQ(notified, (std::vector {AppLocale::de, AppLocale::en}));
}

TEST_F(LocaleSettingsTest, TranslateFollowsTheCurrentLocale)
{
    const TextParams port {{QStringLiteral("port"), QStringLiteral("443")}};
    EXPECT_EQ(translate(u"settings.port.connection_port_port", port).toStdString(), "Connection port: 443");
    EXPECT_EQ(settings.translations().text(u"common.cancel"), QStringLiteral("Cancel"));

    settings.setLocaleRaw(QStringLiteral("fr-CA"));
    EXPECT_EQ(translate(u"settings.port.connection_port_port", port).toStdString(), "Port de connexion : 443");
    EXPECT_EQ(settings.translations().text(u"common.cancel"), QStringLiteral("Annuler"));

    // A key that has no text comes back as itself instead of as an empty string.
    EXPECT_EQ(translate(u"settings.port.no_such_text").toStdString(), "settings.port.no_such_text");
}

TEST_F(LocaleSettingsTest, ListsAreSortedAsTheCurrentLanguageReadsThem)
{
    // By plain code point "Å", "Ñ" and "Ö" would come after "United States", so the orders below
    // need a comparison that knows the language.
    const QStringList countries {QStringLiteral("United States"), QStringLiteral("Österreich"),
        QStringLiteral("Ñandúlandia"), QStringLiteral("Nzérékoré"), QStringLiteral("Peru"), QStringLiteral("Norway"),
        QStringLiteral("Åland"), QStringLiteral("Brazil")};
    struct Row {
        const char *language;
        QStringList order;
    };
    const Row rows[] {
        {"en", {"Åland", "Brazil", "Ñandúlandia", "Norway", "Nzérékoré", "Österreich", "Peru", "United States"}},
        {"de", {"Åland", "Brazil", "Ñandúlandia", "Norway", "Nzérékoré", "Österreich", "Peru", "United States"}},
        // In Spanish "ñ" is a letter of its own, after "n".
        {"es", {"Åland", "Brazil", "Norway", "Nzérékoré", "Ñandúlandia", "Österreich", "Peru", "United States"}},
    };
    for (const Row &row : rows) {
        settings.setLocaleRaw(QString::fromLatin1(row.language));
        EXPECT_EQ(sortedForReading(countries), row.order) << row.language;
    }
}

TEST_F(LocaleSettingsTest, StartLocaleComesFromTheStoredLanguageElseTheDevice)
{
    struct Case {
        std::optional<QString> stored;
        const char *device;
        AppLocale expected;
    };
    // A stored language wins even when it is unsupported: "pt" on a French device gives English,
    // not French. "DE" also gives English on a German device, so the stored code is matched with
    // its case.
    const Case cases[] = {
        {std::nullopt, "fr_CA", AppLocale::fr},
        {std::nullopt, "it_CH", AppLocale::it},
        {std::nullopt, "ja_JP", AppLocale::en},
        {std::nullopt, "de_DE", AppLocale::de},
        {QStringLiteral("de"), "fr_CA", AppLocale::de},
        {QStringLiteral("es"), "ja_JP", AppLocale::es},
        {QStringLiteral("pt"), "fr_CA", AppLocale::en},
        {QStringLiteral("DE"), "de_DE", AppLocale::en},
        {QString(), "it_IT", AppLocale::en},
    };
    for (const auto &[stored, device, expected] : cases) {
        SCOPED_TRACE(stored.value_or(QStringLiteral("<none>")).toStdString() + " on " + device);
        // Each case starts from English, so none can pass on the locale that the one before it
        // left.
        settings.setLocaleRaw(QStringLiteral("en"));
        settings.setStartLocale(stored, QLocale(QString::fromLatin1(device)));
        EXPECT_EQ(settings.currentLocale(), expected);
    }
}

} // namespace
