/*
 * Checks that preference setters are visible to the getters at once, while the ini file catches up
 * later. The fixture opens the store on a file in a fresh directory, and onDisk() reads that file
 * through its own QSettings, so memory and disk can be compared. Disk checks therefore wait first.
 */
#include "app/providers/veltrane_preferences.h"

#include "i18n/app_locale_utils.h"
#include "support/run_task.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class PreferencesTest : public testing::Test {
protected:
    void SetUp() override { runTask(VeltranePreferences::init(m_file)); }

    // What another reader of the file sees on disk right now.
    QVariant onDisk(const QString &key) const { return QSettings(m_file, QSettings::IniFormat).value(key); }

    QTemporaryDir m_dir;
    // Built from m_dir, so it must stay declared after it: members are initialised in declaration
    // order.
    QString m_file = m_dir.filePath(QStringLiteral("preferences.ini"));
};

TEST_F(PreferencesTest, FreshStoreFollowsTheDeviceAndHasNoFlagsOrConstraint)
{
    EXPECT_EQ(VeltranePreferences::getLanguage(), languageCode(AppLocaleUtils::findDeviceLocale()));
    EXPECT_FALSE(VeltranePreferences::getKillSwitch());
    EXPECT_FALSE(VeltranePreferences::getAutoReconnect());
    EXPECT_EQ(VeltranePreferences::getRouteConstraint(), std::nullopt);
}

TEST_F(PreferencesTest, SettersAnswerAtOnceAndReachTheDiskUnderThePrefixLater)
{
    const QString constraint = QStringLiteral(R"({"pu1":null,"pu2":null,"ps2":null,"ps1":null,"pr":null})");
    VeltranePreferences::setLanguage(QStringLiteral("de"));
    VeltranePreferences::setKillSwitch(true);
    VeltranePreferences::setAutoReconnect(true);
    VeltranePreferences::setRouteConstraint(constraint);

    EXPECT_EQ(VeltranePreferences::getLanguage(), QStringLiteral("de"));
    EXPECT_TRUE(VeltranePreferences::getKillSwitch());
    EXPECT_TRUE(VeltranePreferences::getAutoReconnect());
    EXPECT_EQ(VeltranePreferences::getRouteConstraint(), constraint);

    // The constraint was set last, so once its key is on disk the other keys are expected there
    // too and are read without a further wait.
    ASSERT_TRUE(waitUntil([&] { return onDisk(QStringLiteral("veltrane_routeConstraint")).isValid(); }));
    EXPECT_EQ(onDisk(QStringLiteral("veltrane_language")).toString(), QStringLiteral("de"));
    EXPECT_TRUE(onDisk(QStringLiteral("veltrane_kill_switch")).toBool());
    EXPECT_TRUE(onDisk(QStringLiteral("veltrane_auto_reconnect")).toBool());
    EXPECT_EQ(onDisk(QStringLiteral("veltrane_routeConstraint")).toString(), constraint);
    // The key without the prefix must stay absent.
    EXPECT_FALSE(onDisk(QStringLiteral("kill_switch")).isValid());

    // A later run reads what this one wrote.
    runTask(VeltranePreferences::init(m_file));
    EXPECT_TRUE(VeltranePreferences::getKillSwitch());
    EXPECT_EQ(VeltranePreferences::getRouteConstraint(), constraint);

    // Removal follows the same pattern: the getter forgets the value at once and the key leaves
    // the file later.
    VeltranePreferences::removeRouteConstraint();
    EXPECT_EQ(VeltranePreferences::getRouteConstraint(), std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return !onDisk(QStringLiteral("veltrane_routeConstraint")).isValid(); }));
}

} // namespace
