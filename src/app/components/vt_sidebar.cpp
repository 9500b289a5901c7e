/*
 * Keeps a column of buttons in a scroll area and paints the bar's ground and shadow behind it.
 * Callers hand over the full list and the selection each time; the buttons are replaced only when
 * the labels differ, and then every button receives its current item. A click reports the item its
 * button holds and changes no selection here.
 */
#include "app/components/vt_sidebar.h"

#include "app/components/nav_item_button.h"
#include "app/components/vt_theme.h"

#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

VTSidebar::VTSidebar(QWidget *parent)
    : QWidget(parent)
{
    setAccessibleName(QStringLiteral("sidebar"));
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The entries take the focus, not the list that holds them.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setStyleSheet(QStringLiteral("background: transparent;"));
    auto *listHolder = new QWidget(scroll);
    m_list = new QVBoxLayout(listHolder);
    m_list->setContentsMargins(0, Theme::sidebarTopGap, 0, 0);
    m_list->setSpacing(0);
    scroll->setWidget(listHolder);

    auto *layout = new QVBoxLayout(this);
    // The right margin keeps the entries off the strip where the shadow is painted.
    layout->setContentsMargins(0, 0, Theme::sidebarShadowWidth, 0);
    layout->addWidget(scroll);
}

void VTSidebar::setItems(const QList<NavItem> &items, const NavItem &selected)
{
    // With both ends given, the comparison also fails on different lengths. A changed order counts
    // as a difference too.
    const bool sameLabels = std::equal(items.begin(), items.end(), m_buttons.begin(), m_buttons.end(),
        [](const NavItem &item, const NavItemButton *button) { return item.label == button->item().label; });
    if (!sameLabels)
        rebuild(items);
    // There is now one button per item in the same order, so the index fits both lists. Selection
    // goes by label, and a label found nowhere leaves no entry selected.
    for (qsizetype i = 0; i < items.size(); ++i)
        m_buttons[i]->setItem(items[i], items[i].label == selected.label);
}

void VTSidebar::focusSelected()
{
    // With no entry selected the focus stays where it was.
    for (NavItemButton *button : std::as_const(m_buttons)) {
        if (button->isSelected())
            button->setFocus(Qt::OtherFocusReason);
    }
}

void VTSidebar::rebuild(const QList<NavItem> &items)
{
    // takeAt() hands over the layout item but does not delete its widget, so both are deleted. The
    // stretch at the end has no widget, and deleting null does nothing.
    while (QLayoutItem *item = m_list->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_buttons.clear();
    for (const NavItem &item : items) {
        auto *button = new NavItemButton(item, false, this);
        // The item is read at the click, not captured, because setItems() may have given the
        // button a newer one.
        connect(button, &NavItemButton::clicked, this, [this, button] { emit tapped(button->item()); });
        m_list->addWidget(button, 0, Qt::AlignHCenter);
        // At once, not on the next event-loop pass as the layout would.
        button->show();
        m_buttons.append(button);
    }
    // Takes up the spare height so that the entries stay at the top.
    m_list->addStretch();
}

void VTSidebar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // At a width of 77 the edge lies at 71, and the shadow fades out over the last 6 pixels.
    const int edge = width() - Theme::sidebarShadowWidth;
    painter.fillRect(QRect(0, 0, edge, height()), QColor(Theme::sidebarBackground));
    // The shadow falls on the content's white, not on the window's grey.
    painter.fillRect(QRect(edge, 0, Theme::sidebarShadowWidth, height()), QColor(Theme::surface));
    QLinearGradient shadow(edge, 0, width(), 0);
    shadow.setColorAt(0, Theme::withAlpha(Theme::shade, Theme::sidebarShadowOpacity));
    shadow.setColorAt(1, Theme::withAlpha(Theme::shade, 0));
    painter.fillRect(QRect(edge, 0, Theme::sidebarShadowWidth, height()), shadow);
}
