/*
 * Checks how a service is decoded and how the address of its page is worked out.
 * VeltraneTenantAccess reads the fields it needs and keeps the whole JSON object, so that writing
 * it returns unknown keys as well. VeltraneURI takes the first entry of localURIs when there is
 * one and otherwise falls back to localIP. Two kinds of bad input are kept apart: text that makes
 * no acceptable address leaves an empty address in a service that still decodes, while a missing
 * key or a wrong type throws an error naming the path.
 */
#include "models/base_model.h"
#include "models/tenant_access_model.h"

#include "models/json_fixtures.h"

#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

// The localIP here is a full address with port and path, not a bare ip. It is the fallback that
// the tables below expect when no local URI applies.
const Json kService = parse(R"({
    "_id": "s1", "nickname": "Wiki", "publicIP": "203.0.113.7", "localIP": "http://10.8.0.4:8080/wiki",
    "status": {"active": true}, "tenant": {"name": "Acme", "plan": "gold"}, "unknown": {"kept": [1, 2]}
})");

// The second array entry is a decoy: if code read beyond the first one, "ignored" would show up in
// the address.
Json withLocalUri(const Json &uri)
{
    return with(kService, "localURIs", Json::array({uri, parse(R"({"ip": "ignored"})")}));
}

TEST(VeltraneTenantAccess, ReadsFieldsAndKeepsTheObject)
{
    const VeltraneTenantAccess service(kService);
    EXPECT_EQ(service.id, "s1");
    EXPECT_EQ(service.nickname, "Wiki");
    EXPECT_EQ(service.publicIP, "203.0.113.7");
    EXPECT_TRUE(service.active);
    EXPECT_EQ(service.tenantName, "Acme");
    EXPECT_EQ(service.localIP(), "http://10.8.0.4:8080/wiki");
    // The dump equals the input, with "plan" and "unknown" included, because the object is kept
    // and not rebuilt from the fields.
    EXPECT_EQ(service.toJson().dump(), kService.dump());
    EXPECT_EQ(VeltraneTenantAccess(service.toJson()), service);
    // The text form, in contrast, is made from the decoded fields, so the unknown keys do not
    // appear. It shows the computed localURI beside the raw localIP.
    EXPECT_EQ(service.toString(),
        "{id: s1, nickname: Wiki, publicIP: 203.0.113.7, localURI: http://10.8.0.4:8080/wiki, "
        "tenantName: Acme, active: true, localIP: http://10.8.0.4:8080/wiki}");
}

TEST(VeltraneURI, BuildsTheAddressFromTheFirstLocalUriOrTheLocalIp)
{
    struct Row {
        const char *what;
        Json service;
        const char *uri;
    };
    // The rows follow the order of decisions. Without a usable list entry the localIP serves;
    // otherwise host goes before ip, and a missing scheme becomes http. Empty parts add no
    // separators, a path gains its leading slash, a space becomes %20 and the number 5 becomes
    // "5". A scheme other than http or https, or an unusable host, yields an empty string. It does
    // not fall back to the entry's ip or to localIP.
    const Row rows[] = {
        {"no local URIs", kService, "http://10.8.0.4:8080/wiki"},
        {"null local URIs", with(kService, "localURIs", nullptr), "http://10.8.0.4:8080/wiki"},
        {"empty local URIs", with(kService, "localURIs", Json::array()), "http://10.8.0.4:8080/wiki"},
        {"null host falls back to ip",
            withLocalUri(parse(R"({"scheme": "http", "host": null, "ip": "10.1.2.3", "port": 8443})")),
            "http://10.1.2.3:8443"},
        {"host wins over ip", withLocalUri(parse(R"({"scheme": "https", "host": "wiki.local", "ip": "10.1.2.3"})")),
            "https://wiki.local"},
        {"path, queries and fragment",
            withLocalUri(
                parse(R"({"scheme": "http", "ip": "10.1.2.3", "path": "docs/a b", "queries": {"q": "x", "n": 5},
                               "fragment": "top"})")),
            "http://10.1.2.3/docs/a%20b?q=x&n=5#top"},
        {"empty parts are left out and no scheme is http",
            withLocalUri(parse(
                R"({"scheme": null, "ip": "10.1.2.3", "port": null, "path": "", "queries": {}, "fragment": ""})")),
            "http://10.1.2.3"},
        {"IPv6 host in brackets", withLocalUri(parse(R"({"scheme": "https", "ip": "fd00::12", "port": 8443})")),
            "https://[fd00::12]:8443"},
        {"a scheme other than http or https", withLocalUri(parse(R"({"scheme": "smb", "ip": "10.1.2.3"})")), ""},
        {"a script", withLocalUri(parse(R"j({"scheme": "javascript", "ip": "10.1.2.3", "path": "alert(1)"})j")), ""},
        {"a file", withLocalUri(parse(R"({"scheme": "file", "host": "localhost", "ip": "10.1.2.3"})")), ""},
        {"a host that is no host", withLocalUri(parse(R"({"scheme": "http", "host": "a/b@c", "ip": "10.1.2.3"})")), ""},
        {"a host whose text reads back as another",
            withLocalUri(parse(R"({"scheme": "https", "host": "0::%\ufffd\ufffd", "ip": "10.1.2.3"})")), ""},
    };
    for (const Row &row : rows) {
        const VeltraneURI uri = VeltraneURI::fromJSON(row.service);
        EXPECT_EQ(uri.toString(), row.uri) << row.what;
        // The address field keeps the one made from localIP, even in rows where the first local
        // URI replaces or empties the result of toString.
        EXPECT_EQ(uri.address, "http://10.8.0.4:8080/wiki") << row.what;
    }
}

// Text that is no web page of the service leaves it without an address rather than with a broken or
// dangerous link; the service itself still decodes.
TEST(VeltraneURI, LocalIpThatIsNoAddressLeavesNoAddress)
{
    struct Row {
        const char *what;
        QString localIP;
        const char *uri; // null: no address
    };
    const Row rows[] = {
        {"IPv4", QStringLiteral("10.20.0.12"), "http://10.20.0.12"},
        {"IPv6", QStringLiteral("fd00::12"), "http://[fd00::12]"},
        {"https", QStringLiteral("https://10.20.0.30/login"), "https://10.20.0.30/login"},
        {"address with scheme and port", QStringLiteral("http://10.20.0.30:8080/"), "http://10.20.0.30:8080/"},
        {"bracketed IPv6 address", QStringLiteral("http://[fd00::12]:8080/x"), "http://[fd00::12]:8080/x"},
        {"empty", QString(), nullptr},
        {"garbage", QStringLiteral("not an address"), nullptr},
        {"IPv4 out of range", QStringLiteral("10.20.0.256"), nullptr},
        {"scheme without host", QStringLiteral("http://"), nullptr},
        {"unclosed bracket", QStringLiteral("http://[fd00::12/"), nullptr},
        {"address and more after a NUL", QStringLiteral("10.20.0.12") + QChar::Null + QStringLiteral("x"), nullptr},
        {"overlong", QStringLiteral("http://10.20.0.12/") + QString(4096, u'a'), nullptr},
        {"another host's page", QStringLiteral("https://evil.example/phish"), nullptr},
        {"another host behind a user name", QStringLiteral("http://10.20.0.12@evil.example/"), nullptr},
        {"a share", QStringLiteral("smb://10.20.0.12/share"), nullptr},
        {"a shell", QStringLiteral("ssh://root@10.20.0.12"), nullptr},
        {"a local file", QStringLiteral("file://localhost/etc/passwd"), nullptr},
        {"a path", QStringLiteral("///etc/passwd"), nullptr},
        {"a script", QStringLiteral("javascript:///alert(1)"), nullptr},
        {"an option of the launcher", QStringLiteral("--help"), nullptr},
        {"another option of the launcher", QStringLiteral("--manual"), nullptr},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        // toStdString keeps the full length, so a NUL and the text after it reach the decoder
        // instead of ending the string early.
        const VeltraneTenantAccess service(with(kService, "localIP", row.localIP.toStdString()));
        // The original text is kept unchanged even when no address could be made from it.
        EXPECT_EQ(service.localIP(), row.localIP);
        // A null pointer in the row means that hasAddress() is false and toString() is empty.
        EXPECT_EQ(service.localURI.hasAddress(), row.uri != nullptr);
        EXPECT_EQ(service.localURI.toString(), QString::fromUtf8(row.uri ? row.uri : ""));
    }
}

TEST(VeltraneTenantAccess, RejectsBrokenServicesNamingTheKey)
{
    struct Row {
        Json json;
        std::string key;
    };
    // Entries of localURIs are named by index, as in "localURIs[0].port". The ip is required even
    // when a host is given, and 70000 fails because ports end at 65535. The last row shows a limit
    // on nesting: although "unknown" is otherwise passed through untouched, a value 1000 levels
    // deep fails the whole service, with an empty key.
    const Row rows[] = {
        {with(kService, "_id", missing()), "_id"},
        {with(kService, "publicIP", nullptr), "publicIP"},
        {with(kService, "localIP", missing()), "localIP"},
        {with(kService, "status", parse(R"({"active": "yes"})")), "status.active"},
        {with(kService, "tenant", missing()), "tenant"},
        {with(kService, "tenant", parse(R"({"name": 1})")), "tenant.name"},
        {with(kService, "localURIs", "http://x"), "localURIs"},
        {withLocalUri(parse(R"({"host": "wiki.local"})")), "localURIs[0].ip"},
        {withLocalUri(parse(R"({"ip": "10.1.2.3", "port": "80"})")), "localURIs[0].port"},
        {withLocalUri(parse(R"({"ip": "10.1.2.3", "port": 70000})")), "localURIs[0].port"},
        {withLocalUri(parse(R"({"ip": "10.1.2.3", "port": 18446744073709551615})")), "localURIs[0].port"},
        {withLocalUri(parse(R"({"ip": "10.1.2.3", "queries": []})")), "localURIs[0].queries"},
        {withLocalUri(Json(42)), "localURIs[0]"},
        {with(kService, "unknown", deeplyNested(1000)), ""},
    };
    for (const Row &row : rows) {
        try {
            VeltraneTenantAccess service(row.json);
            ADD_FAILURE() << "read " << row.json.dump();
        } catch (const RecordDecodingError &error) {
            EXPECT_EQ(error.key(), row.key) << error.what();
        }
    }
}

} // namespace
