#include "app/components/layout_2_columns.h"

#include "app/components/vt_theme.h"

#include <QHBoxLayout>
#include <QPainter>

Layout2Columns::Layout2Columns(QWidget *leftPanel, QWidget *rightPanel, QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(Theme::leftPanelBorder);
    leftPanel->setFixedWidth(Theme::leftPanelWidth);
    row->addWidget(leftPanel);
    row->addWidget(rightPanel, 1);
}

void Layout2Columns::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(QRect(Theme::leftPanelWidth, 0, Theme::leftPanelBorder, height()), QColor(Theme::panelBorder));
}
