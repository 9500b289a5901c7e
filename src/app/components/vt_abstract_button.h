#pragma once

#include "app/components/vt_theme.h"

#include <QAbstractButton>

// The base of the application's buttons. Tab reaches it (a click leaves the focus where it was),
// Enter presses it as Space does, and its look marks it while it has the keyboard focus.
class VTAbstractButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit VTAbstractButton(QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    // Draws the focus ring just inside `bounds` while the button has the focus.
    void paintFocus(
        QPainter &painter, const QRectF &bounds, qreal radius, QColor colour = QColor(Theme::focusRing)) const;
};
