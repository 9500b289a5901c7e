#pragma once

#include <QWidget>

// The main view's frame: top bar across, side bar down the left, content in the rest.
class LayoutMain : public QWidget {
    Q_OBJECT
public:
    LayoutMain(QWidget *topbar, QWidget *sidebar, QWidget *content, QWidget *parent = nullptr);
};
