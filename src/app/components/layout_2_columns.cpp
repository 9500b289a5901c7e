/*
 * Sets a fixed left panel beside a right one that takes the remaining width, with a painted line
 * between them. The line is the layout's spacing, filled in by the paint event.
 */
#include "app/components/layout_2_columns.h"

#include "app/components/vt_theme.h"

#include <QHBoxLayout>
#include <QPainter>

Layout2Columns::Layout2Columns(QWidget *leftPanel, QWidget *rightPanel, QWidget *parent)
    : QWidget(parent)
    , m_left(leftPanel)
    , m_right(rightPanel)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(Theme::leftPanelBorder);
    leftPanel->setFixedWidth(Theme::leftPanelWidth);
    row->addWidget(leftPanel);
    row->addWidget(rightPanel, 1);
}

void Layout2Columns::setRightPanelShown(bool shown)
{
    if (shown == m_rightShown)
        return;
    m_rightShown = shown;
    if (shown) {
        m_left->setFixedWidth(Theme::leftPanelWidth);
    } else {
        // Lifts the fixed width, so the left panel can fill the space the hidden one gives up.
        m_left->setMinimumWidth(0);
        m_left->setMaximumWidth(QWIDGETSIZE_MAX);
    }
    m_right->setVisible(shown);
    // Without the right panel no line is painted, so its gap goes too.
    layout()->setSpacing(shown ? Theme::leftPanelBorder : 0);
    update();
}

void Layout2Columns::paintEvent(QPaintEvent *)
{
    if (!m_rightShown)
        return;
    QPainter painter(this);
    painter.fillRect(QRect(Theme::leftPanelWidth, 0, Theme::leftPanelBorder, height()), QColor(Theme::panelBorder));
}
