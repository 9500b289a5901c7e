#pragma once

#include <QFuture>
#include <QImage>
#include <QPixmap>
#include <QWidget>

// The landing picture across the full width, anchored to the bottom centre and scaled to cover.
// The picture is decoded on another thread from the moment the widget exists, so the first frame
// rarely waits for it; the part that shows is kept until the size changes.
class LandingBackground : public QWidget {
    Q_OBJECT
public:
    explicit LandingBackground(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFuture<QImage> m_picture;
    QPixmap m_shown;
    QSize m_shownFor;
};
