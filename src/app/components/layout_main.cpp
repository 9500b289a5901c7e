/*
 * A column holds the top bar above a row of side bar and content; the stretch factors give spare
 * width and height to the content.
 */
#include "app/components/layout_main.h"

#include "app/components/vt_theme.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

LayoutMain::LayoutMain(QWidget *topbar, QWidget *sidebar, QWidget *content, QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(topbar);
    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    sidebar->setFixedWidth(Theme::sidebarWidth);
    row->addWidget(sidebar);
    row->addWidget(content, 1);
    column->addLayout(row, 1);
}
