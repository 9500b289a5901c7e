#include "runtime/open_url_in_browser.h"

#include "runtime/log_desktop.h"

#include <QDesktopServices>

namespace {

// Enough to recognise a refused address in the log, however long it was.
constexpr qsizetype kLoggedCharacters = 200;

bool allows(WebSchemes schemes, const QString &scheme)
{
    return scheme == QLatin1String("https") || (schemes == WebSchemes::httpOrHttps && scheme == QLatin1String("http"));
}

} // namespace

std::optional<QUrl> browserAddress(const QUrl &address, WebSchemes schemes)
{
    // The launcher is handed the text, which must name this very address.
    if (!address.isValid() || address.isRelative() || address.host().isEmpty()
        || !allows(schemes, address.scheme().toLower())
        || QUrl(address.toString(QUrl::FullyEncoded), QUrl::StrictMode) != address)
        return std::nullopt;
    return address;
}

bool openUrlInBrowser(const QUrl &address, WebSchemes schemes)
{
    const std::optional<QUrl> checked = browserAddress(address, schemes);
    if (!checked) {
        logger().log(LogLevel::warning,
            QStringLiteral("Not opening an address that is no web page address: ")
                + address.toString(QUrl::FullyEncoded).left(kLoggedCharacters));
        return false;
    }
    QDesktopServices::openUrl(*checked);
    return true;
}

bool openUrlInBrowser(const QString &address, WebSchemes schemes)
{
    return openUrlInBrowser(QUrl(address, QUrl::StrictMode), schemes);
}
