#pragma once

#include "models/base_model.h"

#include <QString>
#include <QUrl>

#include <nlohmann/json.hpp>

#include <memory>

// The local address of a tenant service.
struct VeltraneURI {
    // Built from the whole service object: from the first of its "localURIs" when it has some (http
    // when it names no scheme), else by parsing its "localIP". Only an http or https address with a
    // host is kept: a "localIP" names an IP address, alone (then reached over http) or as the host of
    // such an address. Anything else leaves the service without an address. Throws
    // RecordDecodingError when "localIP" is missing or a needed part of "localURIs" is wrong.
    static VeltraneURI fromJSON(const nlohmann::ordered_json &service);

    // Whether there is a web page to open.
    bool hasAddress() const { return !uri.isEmpty(); }
    QString toString() const { return uri.toString(QUrl::FullyEncoded); }

    bool operator==(const VeltraneURI &) const = default;

    QUrl uri;
    // The service's "localIP" text.
    QString address;
};

// One tenant service the user may reach. The received object is kept and sent back unchanged.
class VeltraneTenantAccess {
public:
    // Throws RecordDecodingError when a required key is missing or has the wrong type.
    explicit VeltraneTenantAccess(const nlohmann::ordered_json &json);
    // The same from `json`, a part of `checked`'s value, which the record keeps by reference.
    VeltraneTenantAccess(const nlohmann::ordered_json &json, const NestingChecked &checked);

    const nlohmann::ordered_json &toJson() const { return *m_json; }
    QString toString() const;

    const QString &localIP() const { return localURI.address; }

    bool operator==(const VeltraneTenantAccess &other) const;

    QString id;
    QString nickname;
    QString publicIP;
    VeltraneURI localURI;
    bool active = false;
    QString tenantName;

private:
    explicit VeltraneTenantAccess(const NestingChecked &copy);
    // Shared, never changed: a copy only counts a reference.
    std::shared_ptr<const nlohmann::ordered_json> m_json;
};
