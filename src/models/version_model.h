#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QtGlobal>

#include <nlohmann/json.hpp>

// One published or installed version of the client.
class VeltraneVersion {
public:
    // Throws RecordDecodingError when "tag" is missing, or any key read is present but not text.
    explicit VeltraneVersion(const nlohmann::ordered_json &json);

    // The version of the installed client; only the tag is set.
    static QCoro::Task<VeltraneVersion> currentAppVersion();

    // Keys "tag", "url", "platform", "note", "id", "status", in that order.
    nlohmann::ordered_json toJson() const;
    QString toString() const { return tag; }

    // major × 1000000 + minor × 1000 + patch, or 0 when the tag does not start with three numbers.
    qint64 number() const { return m_number; }

    bool operator==(const VeltraneVersion &) const = default;

    QString id;
    QString tag;
    QString url;
    QString platform;
    QString note;
    QString status;

private:
    explicit VeltraneVersion(QString versionTag);

    qint64 m_number = 0;
};
