#pragma once

#include "app/components/material_icon.h"

#include <QColor>
#include <QWidget>

class QPainter;

// One glyph of the icon font, drawn square at the given size and colour.
class VTIcon : public QWidget {
    Q_OBJECT
public:
    VTIcon(MaterialIcon icon, int size, QColor colour, QWidget *parent = nullptr);

    void setIcon(MaterialIcon icon);
    void setColour(QColor colour);
    void setSize(int size);
    MaterialIcon icon() const { return m_icon; }

    static void paintGlyph(QPainter &painter, const QRectF &box, MaterialIcon icon, int size, QColor colour);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    MaterialIcon m_icon;
    int m_size;
    QColor m_colour;
};
