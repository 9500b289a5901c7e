#include "models/tenant_access_model.h"

#include "models/base_model.h"

#include <QUrlQuery>

#include <arpa/inet.h>

using Json = nlohmann::ordered_json;

namespace {

// Longer than any address a browser would take; refusing it keeps a megabyte from the daemon off the
// screen.
constexpr qsizetype kLongestAddress = 2048;

bool isIpAddress(const QString &text)
{
    // The parser stops at a NUL, which would pass "10.0.0.1\0anything".
    if (text.contains(QChar::Null))
        return false;
    const QByteArray bytes = text.toLatin1();
    unsigned char parsed[16];
    return inet_pton(AF_INET, bytes.constData(), parsed) == 1 || inet_pton(AF_INET6, bytes.constData(), parsed) == 1;
}

bool isWebScheme(const QString &scheme)
{
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

// A service is opened in the browser, so its address is a web page or nothing: any other scheme
// would hand a file, a share or a shell to whatever program the desktop has for it. The launcher gets
// the address as text, so an address whose text reads back as another (an IPv6 zone of any
// characters) is none either.
QUrl webPageOr(const QUrl &uri)
{
    return uri.isValid() && isWebScheme(uri.scheme()) && !uri.host().isEmpty()
            && QUrl(uri.toString(QUrl::FullyEncoded), QUrl::StrictMode) == uri
        ? uri
        : QUrl();
}

// An IP address alone is the service's web page over http.
QUrl webPageAt(const QString &host)
{
    QUrl uri;
    uri.setScheme(QStringLiteral("http"));
    uri.setHost(host);
    return uri;
}

// The service's web page named by a "localIP" text: an IP address alone, or an http or https address
// whose host is an IP address, which is all the text may name; anything else leaves it without one.
QUrl addressOf(const QString &text)
{
    if (text.size() > kLongestAddress)
        return {};
    if (isIpAddress(text))
        return webPageAt(text);
    const QUrl uri(text, QUrl::StrictMode);
    return isIpAddress(uri.host()) ? webPageOr(uri) : QUrl();
}

QUrlQuery queryOf(const JsonObjectReader &queries)
{
    QUrlQuery query;
    for (const auto &[name, value] : queries.json().items()) {
        const QString key = QString::fromStdString(name);
        if (value.is_array()) {
            for (const Json &element : value)
                query.addQueryItem(key, jsonTextForm(element, name));
        } else {
            query.addQueryItem(key, jsonTextForm(value, name));
        }
    }
    return query;
}

QUrl uriOf(const JsonObjectReader &parts)
{
    const QString ip = parts.text("ip");
    QUrl uri = webPageAt(parts.optionalText("host").value_or(ip));
    if (const auto scheme = parts.optionalText("scheme"))
        uri.setScheme(*scheme);
    if (const auto port = parts.optionalInteger<int>("port")) {
        if (*port < 0 || *port > 65535)
            throw RecordDecodingError("port", "integer out of range");
        uri.setPort(*port);
    }
    if (const auto path = parts.optionalText("path"); path && !path->isEmpty())
        uri.setPath(path->startsWith(QLatin1Char('/')) ? *path : QLatin1Char('/') + *path);
    if (parts.find("queries")) {
        const QUrlQuery query = parts.object("queries", queryOf);
        if (!query.isEmpty())
            uri.setQuery(query);
    }
    if (const auto fragment = parts.optionalText("fragment"); fragment && !fragment->isEmpty())
        uri.setFragment(*fragment);
    return webPageOr(uri);
}

} // namespace

VeltraneURI VeltraneURI::fromJSON(const Json &service)
{
    const JsonObjectReader object(service);
    VeltraneURI result;
    result.address = object.text("localIP");
    // A service without local URIs, or with an empty list of them, is reached at its "localIP".
    if (!object.find("localURIs") || object.array("localURIs").empty()) {
        result.uri = addressOf(result.address);
        return result;
    }
    result.uri = JsonObjectReader::nested(
        "localURIs[0]", [&] { return uriOf(JsonObjectReader(object.array("localURIs").front())); });
    return result;
}

VeltraneTenantAccess::VeltraneTenantAccess(const Json &json)
    : VeltraneTenantAccess(nestingCheckedCopy(json))
{
}

VeltraneTenantAccess::VeltraneTenantAccess(const NestingChecked &copy)
    : VeltraneTenantAccess(*copy.whole, copy)
{
}

VeltraneTenantAccess::VeltraneTenantAccess(const Json &json, const NestingChecked &checked)
{
    const JsonObjectReader object(json);
    id = object.text("_id");
    nickname = object.text("nickname");
    publicIP = object.text("publicIP");
    localURI = VeltraneURI::fromJSON(json);
    active = object.object("status", [](const JsonObjectReader &status) { return status.flag("active"); });
    tenantName = object.object("tenant", [](const JsonObjectReader &tenant) { return tenant.text("name"); });
    m_json = checked.share(json);
}

bool VeltraneTenantAccess::operator==(const VeltraneTenantAccess &other) const
{
    return id == other.id && nickname == other.nickname && publicIP == other.publicIP && localURI == other.localURI
        && active == other.active && tenantName == other.tenantName
        && (m_json == other.m_json || *m_json == *other.m_json);
}

QString VeltraneTenantAccess::toString() const
{
    Json pairs = Json::object();
    pairs["id"] = id.toStdString();
    pairs["nickname"] = nickname.toStdString();
    pairs["publicIP"] = publicIP.toStdString();
    pairs["localURI"] = localURI.toString().toStdString();
    pairs["tenantName"] = tenantName.toStdString();
    pairs["active"] = active;
    pairs["localIP"] = localIP().toStdString();
    return mapText(pairs);
}
