#pragma once

#include "app/components/vt_abstract_button.h"

// A check box that shows its own value at once when the user flips it (by a click, the keyboard or
// a screen reader) and then reports it. A value given later by the screen always wins over what the
// user chose, and is not reported back.
class VTCheckbox : public VTAbstractButton {
    Q_OBJECT
public:
    explicit VTCheckbox(bool value, QWidget *parent = nullptr);

    void setValue(bool value);
    bool value() const { return isChecked(); }

    QSize sizeHint() const override;

signals:
    void valueChanged(bool value);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_takingValue = false;
};
