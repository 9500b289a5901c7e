#pragma once

#include <QComboBox>

// A compact drop-down on a white box: the current choice in small black text and the drop-down
// arrow glyph. Its list is white, in the same text, and never taller than 150 pixels.
class VTDropdown : public QComboBox {
    Q_OBJECT
public:
    VTDropdown(const QStringList &items, const QString &accessibleName, QWidget *parent = nullptr);

    // Shows `text` as the current choice; a text that is not among the items is shown as it is.
    void setCurrentChoice(const QString &text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
};
