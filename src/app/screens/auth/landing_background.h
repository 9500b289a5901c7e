#pragma once

#include <QFuture>
#include <QImage>
#include <QWidget>

// The landing picture across the full width, anchored to the bottom centre and scaled to cover.
// The picture is decoded on another thread from the moment the first such widget exists, so the
// first frame rarely waits for it.
class LandingBackground : public QWidget {
    Q_OBJECT
public:
    explicit LandingBackground(QWidget *parent = nullptr);

    // The picture every landing background shows, decoded once for the process and kept.
    static QFuture<QImage> picture();

protected:
    void paintEvent(QPaintEvent *event) override;
};
