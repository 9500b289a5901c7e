#pragma once

#include <QFuture>
#include <QImage>
#include <QWidget>

// The landing picture across the full width, anchored to the bottom centre and scaled to cover.
// The picture is decoded on another thread once the first such widget has been painted: that first
// frame shows a plain background, and the picture follows as soon as it is decoded.
class LandingBackground : public QWidget {
    Q_OBJECT
public:
    explicit LandingBackground(QWidget *parent = nullptr);

    // The picture every landing background shows, decoded once for the process and kept.
    static QFuture<QImage> picture();
    // Whether the picture is decoded; starts nothing.
    static bool pictureReady();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_waiting = false;
};
