#pragma once

#include "app/components/vt_abstract_button.h"

class QVariantAnimation;

// Holds one control and shades it softly while the pointer is over it. It is a button: a click,
// Enter or Space on it is reported as `clicked`, and it is named after the text it holds.
class HoverContainer : public VTAbstractButton {
    Q_OBJECT
public:
    explicit HoverContainer(QWidget *content, QWidget *parent = nullptr);

    bool isHovered() const { return m_hovered; }
    qreal shade() const { return m_shade; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void fadeTo(qreal opacity);

    bool m_hovered = false;
    qreal m_shade = 0;
    QVariantAnimation *m_fade;
};
