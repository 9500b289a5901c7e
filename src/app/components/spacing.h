#pragma once

#include <QWidget>

// An empty box of fixed size that keeps a gap between its neighbours.
class Spacing : public QWidget {
    Q_OBJECT
public:
    Spacing(int width, int height, QWidget *parent = nullptr)
        : QWidget(parent)
    {
        setFixedSize(width, height);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
};
