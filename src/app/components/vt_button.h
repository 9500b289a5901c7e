#pragma once

#include "app/components/material_icon.h"

#include "app/components/vt_abstract_button.h"

#include <QColor>

#include <optional>

class QHBoxLayout;
class QLabel;
class QSpacerItem;
class VTIcon;
class VTLoadingIcon;

enum class VTButtonType { primary, secondary, select, link };

// Parts of a text style a screen lays over the button type's own style.
struct VTTextStyle {
    std::optional<int> size;
    std::optional<QColor> colour;
    std::optional<QFont::Weight> weight;
};

// The application's button in its four looks. A busy button (disabled or loading) cannot be
// pressed and shows the grey look; a loading one also shows a turning icon after its label and
// keeps the keyboard focus, so a keyboard user goes on from where the press left them. A double
// click is one press. Setters change the button's own children in place.
class VTButton : public VTAbstractButton {
    Q_OBJECT
public:
    VTButton(const QString &label, VTButtonType type, QWidget *parent = nullptr);

    void setLabel(const QString &label);
    QString label() const { return m_label; }
    VTButtonType type() const { return m_type; }
    void setType(VTButtonType type);

    void setLoading(bool loading);
    void setButtonDisabled(bool disabled);
    bool isLoading() const { return m_loading; }
    bool isBusy() const { return m_loading || m_disabled; }

    // Stretches the button across its parent; a fixed width is set with setFixedWidth.
    void setFullWidth();
    // Shown instead of the label.
    void setContent(QWidget *content);
    void setTrailingIcon(std::optional<MaterialIcon> icon);
    void setTextAlignment(Qt::Alignment alignment);
    void setTextStyle(const VTTextStyle &style);
    // Used by the secondary look only.
    void setBackgroundColour(QColor colour);
    void setBorder(QColor colour, qreal width = 1);

    QColor textColour() const;
    int textSize() const;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void applyTypeLayout();
    // Puts the current state on the children: texts, colours, sizes, which ones show, alignment.
    void updateChildren();
    QFont textFont() const;

    QString m_label;
    VTButtonType m_type;
    bool m_loading = false;
    bool m_disabled = false;
    bool m_hovered = false;
    QWidget *m_content = nullptr;
    std::optional<MaterialIcon> m_trailingIcon;
    Qt::Alignment m_alignment = Qt::AlignCenter;
    VTTextStyle m_style;
    QColor m_background = Qt::transparent;
    QColor m_border;
    qreal m_borderWidth = 1;
    QHBoxLayout *m_row;
    QSpacerItem *m_lead;
    QLabel *m_text;
    VTLoadingIcon *m_spinner;
    VTIcon *m_icon;
    QSpacerItem *m_trail;
};
