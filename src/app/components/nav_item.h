#pragma once

#include <QString>
#include <QVariant>

// One entry of the side bar. `route` is the screen it leads to, kept opaque for the bar itself.
struct NavItem {
    QVariant route;
    QString label;
    QString iconPath;
    bool badge = false;
};
