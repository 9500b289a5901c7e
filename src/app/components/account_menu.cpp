/*
 * Lays an overlay over the whole window and hangs the visible panel on it at the anchor. Each
 * choice is a translated row wrapped in a hover button, and picking one closes the overlay before
 * it reports the item. Moving the focus goes to the focus trap first, which keeps it among the
 * rows. A filter on the window runs the placement again on each resize, since the overlay is in no
 * layout that would do it.
 */
#include "app/components/account_menu.h"

#include "app/components/focus_trap.h"
#include "app/components/hover_container.h"
#include "app/components/vt_fonts.h"
#include "app/components/vt_theme.h"
#include "i18n/locale_settings.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

class MenuPanel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Theme::withAlpha(Theme::menuBorder, Theme::menuBorderOpacity), Theme::menuBorderWidth));
        painter.setBrush(QColor(Theme::surface));
        // The pen is centred on its path, so the outline moves in by half its width; a border of 2
        // moves in by 1 and stays whole inside the widget.
        const qreal half = Theme::menuBorderWidth / 2.0;
        painter.drawRoundedRect(
            QRectF(rect()).adjusted(half, half, -half, -half), Theme::menuRadius, Theme::menuRadius);
    }
};

QWidget *entry(const QString &text, const QString &iconPath)
{
    auto *box = new QWidget;
    box->setFixedHeight(Theme::menuEntryHeight);
    // The hover row around this box takes its spoken name from here before it looks at any label.
    box->setAccessibleName(text);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(Theme::menuIconGap);
    row->addStretch();
    auto *label = new QLabel(text, box);
    label->setFont(VTFonts::text(Theme::bodySize, QFont::Bold));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(Theme::darkBlue));
    label->setPalette(palette);
    row->addWidget(label);
    // A choice without an icon gets no label at all, so no gap is left beside its text.
    if (!iconPath.isEmpty()) {
        auto *icon = new QLabel(box);
        icon->setPixmap(QPixmap(iconPath).scaled(
            Theme::menuIconSize, Theme::menuIconSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        row->addWidget(icon);
    }
    row->addStretch();
    return box;
}

} // namespace

// The anchor is in the window's coordinates. In a window 1000 wide, an anchor at x 900 is kept as
// 100 from the right edge.
AccountMenu::AccountMenu(QPoint anchor, QWidget *window)
    : QWidget(window)
    , m_panel(new MenuPanel(this))
    , m_focusTrap(new FocusTrap(this))
    , m_anchorFromRight(window->width() - anchor.x())
{
    setAccessibleName(QStringLiteral("account menu"));
    setFocusPolicy(Qt::StrongFocus);
    auto *column = new QVBoxLayout(m_panel);
    // The side margins keep the rows, and the shade they paint, off the panel's border.
    column->setContentsMargins(
        Theme::menuBorderWidth, Theme::menuPaddingV, Theme::menuBorderWidth, Theme::menuPaddingV);
    column->setSpacing(0);
    const struct {
        const char16_t *key;
        VTTopbarItem item;
        const char *icon;
    } entries[] = {
        {u"app.my_account", VTTopbarItem::myAccount, ":/assets/icons/icon_my_account.png"},
        {u"app.settings", VTTopbarItem::settings, ""},
        {u"common.change_language", VTTopbarItem::changeLanguage, ""},
        {u"app.report_a_bug", VTTopbarItem::reportBug, ""},
        {u"app.sign_out", VTTopbarItem::signOut, ""},
    };
    for (const auto &choice : entries) {
        auto *row = new HoverContainer(entry(translate(choice.key), QLatin1String(choice.icon)), m_panel);
        row->setCursor(Qt::PointingHandCursor);
        const VTTopbarItem item = choice.item;
        connect(row, &HoverContainer::clicked, this, [this, item] {
            // Closing hides the menu first, so the focus is back with the opener before a receiver
            // acts on the choice. Deletion on close is deferred to the event loop, so the signal
            // can still be sent from here.
            close();
            emit chosen(item);
        });
        column->addWidget(row);
    }
    m_panel->setFixedWidth(Theme::menuWidth);
    m_panel->adjustSize();
    // Sets the height for good: placing the panel later works out x anew but keeps this y.
    m_panel->move(0, anchor.y());
    place();
    window->installEventFilter(this);
    setAttribute(Qt::WA_DeleteOnClose);
    raise();
}

void AccountMenu::mousePressEvent(QMouseEvent *event)
{
    if (!m_panel->geometry().contains(event->position().toPoint()))
        close();
}

void AccountMenu::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        close();
    else
        QWidget::keyPressEvent(event);
}

bool AccountMenu::focusNextPrevChild(bool next)
{
    return m_focusTrap->moveFocus(next) || QWidget::focusNextPrevChild(next);
}

bool AccountMenu::eventFilter(QObject *watched, QEvent *event)
{
    // The window already has its new size when this event arrives. The event is passed on, so the
    // window still handles it.
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QWidget::eventFilter(watched, event);
}

void AccountMenu::place()
{
    setGeometry(parentWidget()->rect());
    // With 100 kept from the right, a window widened from 1000 to 1200 moves the panel's right
    // edge from 900 to 1100.
    m_panel->move(width() - m_anchorFromRight - Theme::menuWidth, m_panel->y());
}
