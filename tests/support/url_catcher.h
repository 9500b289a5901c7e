#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

// Stands in for the desktop's address handler: records what the program asks it to open.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> seen;

public slots:
    void open(const QUrl &url) { seen.append(url); }
};
