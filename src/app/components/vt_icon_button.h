#pragma once

#include "app/components/material_icon.h"
#include "app/components/vt_abstract_button.h"

#include <QColor>

// A button that shows one glyph and no text. Its accessible name says what it does, since
// nothing else on screen does.
class VTIconButton : public VTAbstractButton {
    Q_OBJECT
public:
    VTIconButton(MaterialIcon icon, int size, QColor colour, const QString &accessibleName, QWidget *parent = nullptr);

    void setIcon(MaterialIcon icon);
    void setColour(QColor colour);
    MaterialIcon icon() const { return m_icon; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    MaterialIcon m_icon;
    int m_size;
    QColor m_colour;
};
