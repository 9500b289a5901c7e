#pragma once

#include <QPixmap>
#include <QWidget>

// White, with the landing picture across the full width, anchored to the bottom centre and scaled
// to cover. The scaled picture is kept until the size changes.
class LandingBackground : public QWidget {
    Q_OBJECT
public:
    explicit LandingBackground(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_picture;
    QPixmap m_scaled;
    QSize m_scaledFor;
};
