/*
 * Turns a version tag, from the platform or the installed client, into a record with a comparable
 * number. Both constructors keep the tag text and pass it to numberOf, which splits it at the dots
 * and weighs the parts, so "1.2.3" becomes 1002003. A tag that cannot be read is logged and counts
 * as 0 instead of failing.
 */
#include "models/version_model.h"

#include "models/base_model.h"
#include "runtime/log_desktop.h"

#include <QStringList>

#include <optional>

using Json = nlohmann::ordered_json;

namespace {

constexpr qint64 kPartLimit = 1000;

// A version part: decimal digits only, small enough that the number cannot overflow.
std::optional<qint64> partOf(const QString &text)
{
    // Twelve digits stay below 10^12, and a major part of that size times 1000000 stays below
    // 10^18, which qint64 holds.
    if (text.isEmpty() || text.size() > 12)
        return std::nullopt;
    qint64 value = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

qint64 numberOf(const QString &tag)
{
    const QStringList parts = tag.split(QLatin1Char('.'));
    // Parts after the third are ignored, but "1.2.3-beta" gives 0 because its third part is not
    // all digits.
    if (parts.size() >= 3) {
        const auto major = partOf(parts[0]);
        const auto minor = partOf(parts[1]);
        const auto patch = partOf(parts[2]);
        if (major && minor && patch)
            return *major * kPartLimit * kPartLimit + *minor * kPartLimit + *patch;
    }
    logger().error(QStringLiteral("Unknown version number from platform API: ") + tag);
    return 0;
}

} // namespace

VeltraneVersion::VeltraneVersion(const Json &json)
{
    const JsonObjectReader object(json);
    const auto optional = [&](std::string_view key) { return object.contains(key) ? object.text(key) : QString(); };
    tag = object.text("tag");
    id = optional("_id");
    url = optional("url");
    platform = optional("platform");
    note = optional("note");
    status = optional("status");
    m_number = numberOf(tag);
}

// tag is declared before m_number, so it is already filled when numberOf reads it.
VeltraneVersion::VeltraneVersion(QString versionTag)
    : tag(std::move(versionTag))
    , m_number(numberOf(tag))
{
}

QCoro::Task<VeltraneVersion> VeltraneVersion::currentAppVersion()
{
    co_return VeltraneVersion(QStringLiteral(VELTRANE_APP_VERSION));
}

Json VeltraneVersion::toJson() const
{
    Json json = Json::object();
    json["tag"] = tag.toStdString();
    json["url"] = url.toStdString();
    json["platform"] = platform.toStdString();
    json["note"] = note.toStdString();
    json["id"] = id.toStdString();
    json["status"] = status.toStdString();
    return json;
}
