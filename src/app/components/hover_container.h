#pragma once

#include <QWidget>

class QVariantAnimation;

// Holds one control and shades it softly while the pointer is over it; a click on it is reported.
class HoverContainer : public QWidget {
    Q_OBJECT
public:
    explicit HoverContainer(QWidget *content, QWidget *parent = nullptr);

    bool isHovered() const { return m_hovered; }
    qreal shade() const { return m_shade; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void fadeTo(qreal opacity);

    bool m_hovered = false;
    qreal m_shade = 0;
    QVariantAnimation *m_fade;
};
