#pragma once

#include <QFuture>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <chrono>

// The landing picture across the full width, anchored to the bottom centre and scaled to cover.
// The picture is decoded on another thread once the first such widget has been painted: that first
// frame shows a plain background, and the picture follows as soon as it is decoded.
class LandingBackground : public QWidget {
    Q_OBJECT
public:
    explicit LandingBackground(QWidget *parent = nullptr);

    // How long after its first frame the background waits before it asks for the picture: a screen
    // that is usually gone by then spares the process the decode and the memory it keeps.
    void setPicturePatience(std::chrono::milliseconds patience);

    // The picture every landing background shows, decoded once for the process and kept.
    static QFuture<QImage> picture();
    // Whether the picture is decoded; starts nothing.
    static bool pictureReady();
    // How many backgrounds have stayed long enough to ask for the picture, decoded or not.
    static int pictureRequests();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void askForPicture();

    QTimer m_patience;
    bool m_waiting = false;
};
