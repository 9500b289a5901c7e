#pragma once

#include <QFuture>
#include <QImage>
#include <QWidget>

// The landing picture across the full width, anchored to the bottom centre and scaled to cover.
// The picture is decoded on another thread from the moment the widget exists, so the first frame
// rarely waits for it.
class LandingBackground : public QWidget {
    Q_OBJECT
public:
    explicit LandingBackground(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFuture<QImage> m_picture;
};
