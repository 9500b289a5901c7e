// The address check in front of the desktop's launcher. The first byte chooses where the rest, as text,
// comes from: a service's "localIP", the host of its first "localURIs" element, or an address checked
// for the sign-on or download page. Whatever gets through is an absolute http or https address with a
// host, which reads back as the same address and so can never reach the launcher as a file, another
// program's address or an option.
#include "models/tenant_access_model.h"
#include "runtime/open_url_in_browser.h"
#include "shared/exceptions.h"

#include <cstdint>
#include <cstdlib>
#include <optional>

namespace {

using Json = nlohmann::ordered_json;

void require(bool holds)
{
    if (!holds)
        std::abort();
}

void checkLetThrough(const QUrl &address, WebSchemes schemes)
{
    const std::optional<QUrl> checked = browserAddress(address, schemes);
    if (!checked)
        return;
    const QString text = checked->toString(QUrl::FullyEncoded);
    require(text.startsWith(QLatin1String("https://"))
        || (schemes == WebSchemes::httpOrHttps && text.startsWith(QLatin1String("http://"))));
    const QUrl reread(text, QUrl::StrictMode);
    require(reread.isValid() && !reread.host().isEmpty() && reread.host() == checked->host()
        && reread.scheme() == checked->scheme());
}

std::optional<VeltraneTenantAccess> serviceAt(const Json &localIP, const Json &localURIs)
{
    Json service {{"_id", "s"}, {"nickname", "n"}, {"publicIP", "203.0.113.1"}, {"localIP", localIP},
        {"status", {{"active", true}}}, {"tenant", {{"name", "t"}}}};
    if (!localURIs.is_null())
        service["localURIs"] = localURIs;
    try {
        return VeltraneTenantAccess(service);
    } catch (const VeltraneError &) {
        return std::nullopt;
    }
}

void checkService(const std::optional<VeltraneTenantAccess> &service)
{
    if (!service || !service->localURI.hasAddress())
        return;
    // A service's address is a web page, which the launcher's check lets through unchanged.
    require(browserAddress(service->localURI.uri, WebSchemes::httpOrHttps) == service->localURI.uri);
    checkLetThrough(service->localURI.uri, WebSchemes::httpOrHttps);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const std::string utf8 = text.toStdString();
    switch (data[0] % 4) {
    case 0:
        checkService(serviceAt(utf8, nullptr));
        break;
    case 1:
        checkService(serviceAt("10.0.0.1", Json::array({{{"scheme", "https"}, {"host", utf8}, {"ip", "10.0.0.1"}}})));
        break;
    case 2:
        checkLetThrough(QUrl(text, QUrl::StrictMode), WebSchemes::httpsOnly);
        break;
    default:
        checkLetThrough(QUrl(text), WebSchemes::httpOrHttps);
        break;
    }
    return 0;
}
