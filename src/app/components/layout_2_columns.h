#pragma once

#include <QWidget>

// A fixed-width left panel with a rule on its right, and a second panel filling the rest.
class Layout2Columns : public QWidget {
    Q_OBJECT
public:
    Layout2Columns(QWidget *leftPanel, QWidget *rightPanel, QWidget *parent = nullptr);

    // Without the right panel the left one fills the whole width, without the rule.
    void setRightPanelShown(bool shown);
    bool rightPanelShown() const { return m_rightShown; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *m_left;
    QWidget *m_right;
    bool m_rightShown = true;
};
