/*
 * Keeps the client's preferences in one INI file through a QSettings object owned by the process
 * scope. Init opens the store, and the getters and setters then go through value() and setValue(),
 * which add the key prefix; using them earlier throws std::logic_error.
 */
#include "app/providers/veltrane_preferences.h"

#include "i18n/app_locale_utils.h"
#include "shared/process_scope.h"

#include <QSettings>
#include <QStandardPaths>

#include <memory>
#include <stdexcept>

namespace {

const QString kPrefix = QStringLiteral("veltrane_");

struct OpenStore {
    std::unique_ptr<QSettings> settings;
};

// Held by the process scope, so the last changes are written while the application object still is.
std::unique_ptr<QSettings> &storeSlot()
{
    // Returns a reference to the slot rather than to the settings, so that init can fill it and
    // store() can tell whether it is still empty.
    return ProcessScope::current().object<OpenStore>([] { return new OpenStore; }).settings;
}

// QSettings keeps its own in-memory copy and writes it back from the event loop, which is exactly
// the read-now, write-later behaviour the preferences promise.
QSettings &store()
{
    if (!storeSlot())
        throw std::logic_error("The preferences are used before they are opened");
    return *storeSlot();
}

QVariant value(const QString &key, const QVariant &fallback = {})
{
    // The key "language" is looked up as "veltrane_language".
    return store().value(kPrefix + key, fallback);
}

void setValue(const QString &key, const QVariant &newValue)
{
    store().setValue(kPrefix + key, newValue);
}

} // namespace

QCoro::Task<> VeltranePreferences::init(const QString &filePath)
{
    const QString path = filePath.isEmpty()
        ? QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/preferences.ini")
        : filePath;
    // A repeated init replaces the store; the old QSettings writes its pending changes as it is
    // destroyed.
    storeSlot() = std::make_unique<QSettings>(path, QSettings::IniFormat);
    co_return;
}

QString VeltranePreferences::getLanguage()
{
    const QVariant stored = value(QStringLiteral("language"));
    // The device's language is worked out on each call and not stored, so it keeps following the
    // device until a language is set.
    return stored.isValid() ? stored.toString() : languageCode(AppLocaleUtils::findDeviceLocale());
}

void VeltranePreferences::setLanguage(const QString &code)
{
    setValue(QStringLiteral("language"), code);
}

bool VeltranePreferences::getKillSwitch()
{
    return value(QStringLiteral("kill_switch"), false).toBool();
}

void VeltranePreferences::setKillSwitch(bool enabled)
{
    setValue(QStringLiteral("kill_switch"), enabled);
}

bool VeltranePreferences::getAutoReconnect()
{
    return value(QStringLiteral("auto_reconnect"), false).toBool();
}

void VeltranePreferences::setAutoReconnect(bool enabled)
{
    setValue(QStringLiteral("auto_reconnect"), enabled);
}

std::optional<QString> VeltranePreferences::getRouteConstraint()
{
    const QVariant stored = value(QStringLiteral("routeConstraint"));
    // An invalid variant means the key is absent; a stored empty text is still returned as a
    // value.
    if (!stored.isValid())
        return std::nullopt;
    return stored.toString();
}

void VeltranePreferences::setRouteConstraint(const QString &json)
{
    setValue(QStringLiteral("routeConstraint"), json);
}

void VeltranePreferences::removeRouteConstraint()
{
    store().remove(kPrefix + QStringLiteral("routeConstraint"));
}
