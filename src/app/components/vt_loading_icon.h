#pragma once

#include <QColor>
#include <QWidget>

class QVariantAnimation;

// The sync glyph turning counter-clockwise without end while the icon is on screen.
class VTLoadingIcon : public QWidget {
    Q_OBJECT
public:
    VTLoadingIcon(int size, QColor colour, QWidget *parent = nullptr);

    void setColour(QColor colour);
    void setSize(int size);
    bool isTurning() const;
    // Degrees, clockwise positive; falls from 0 to -360 over one turn.
    qreal angle() const { return m_angle; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    int m_size;
    QColor m_colour;
    qreal m_angle = 0;
    QVariantAnimation *m_turn = nullptr;
};
