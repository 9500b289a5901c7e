#pragma once

#include <QPixmap>
#include <QWidget>

// White, with the landing picture across the full width, anchored to the bottom centre and scaled
// to cover. Only the part that shows is decoded, and it is kept until the size changes.
class LandingBackground : public QWidget {
    Q_OBJECT
public:
    explicit LandingBackground(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_shown;
    QSize m_shownFor;
};
