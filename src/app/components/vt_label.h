#pragma once

#include "app/components/vt_theme.h"

#include <QColor>
#include <QLabel>

// A plain text of the application's face in one size, weight and colour.
class VTLabel : public QLabel {
    Q_OBJECT
public:
    VTLabel(const QString &text, int size, QFont::Weight weight = QFont::Normal,
        QColor colour = QColor(Theme::plainText), QWidget *parent = nullptr);

    // Lets the user select the text with the mouse or the keyboard and copy it.
    void setSelectable();
};
