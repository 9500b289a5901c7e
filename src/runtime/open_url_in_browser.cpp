#include "runtime/open_url_in_browser.h"

#include <QDesktopServices>
#include <QUrl>

void openUrlInBrowser(const QString &address)
{
    QDesktopServices::openUrl(QUrl(address));
}
