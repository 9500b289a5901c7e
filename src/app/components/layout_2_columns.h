#pragma once

#include <QWidget>

// A fixed-width left panel with a rule on its right, and a second panel filling the rest.
class Layout2Columns : public QWidget {
    Q_OBJECT
public:
    Layout2Columns(QWidget *leftPanel, QWidget *rightPanel, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
