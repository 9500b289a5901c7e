#pragma once

#include <QString>

// Hands `address` to the desktop's default handler: the browser for web addresses, the mail
// program for "mailto:" ones. A failure has no visible effect.
void openUrlInBrowser(const QString &address);
