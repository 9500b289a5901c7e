#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// The schemes an address handed to the desktop may have.
enum class WebSchemes { httpOrHttps, httpsOnly };

// `address` when the desktop's handler may have it: absolute, with a host and one of `schemes`, so that
// the launcher opens it as a web page and never as a file, another program's address or an option of
// its own. Nothing otherwise.
std::optional<QUrl> browserAddress(const QUrl &address, WebSchemes schemes);

// Hands `address` to the desktop's default browser when browserAddress lets it through, and returns
// whether it did; a refused address is logged. Whether the browser then opens has no visible effect.
bool openUrlInBrowser(const QUrl &address, WebSchemes schemes);
// The same for an address text, read strictly.
bool openUrlInBrowser(const QString &address, WebSchemes schemes);
