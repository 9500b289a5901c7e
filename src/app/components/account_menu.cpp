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
constexpr int entryHeight = 48;
constexpr int menuWidth = 220;
constexpr int menuRadius = 16;
constexpr int menuBorder = 2;

class MenuPanel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Theme::withAlpha(Theme::menuBorder, Theme::menuBorderOpacity), menuBorder));
        painter.setBrush(Qt::white);
        const qreal half = menuBorder / 2.0;
        painter.drawRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), menuRadius, menuRadius);
    }
};

QWidget *entry(const QString &text, const QString &iconPath)
{
    auto *box = new QWidget;
    box->setFixedHeight(entryHeight);
    box->setAccessibleName(text);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(5);
    row->addStretch();
    auto *label = new QLabel(text, box);
    label->setFont(VTFonts::text(Theme::bodySize, QFont::Bold));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(Theme::darkBlue));
    label->setPalette(palette);
    row->addWidget(label);
    if (!iconPath.isEmpty()) {
        auto *icon = new QLabel(box);
        icon->setPixmap(QPixmap(iconPath).scaled(18, 18, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        row->addWidget(icon);
    }
    row->addStretch();
    return box;
}

} // namespace

AccountMenu::AccountMenu(QPoint anchor, QWidget *window)
    : QWidget(window)
    , m_panel(new MenuPanel(this))
    , m_focusTrap(new FocusTrap(this))
{
    setAccessibleName(QStringLiteral("account menu"));
    setFocusPolicy(Qt::StrongFocus);
    setGeometry(window->rect());
    auto *column = new QVBoxLayout(m_panel);
    column->setContentsMargins(menuBorder, 8, menuBorder, 8);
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
            close();
            emit chosen(item);
        });
        column->addWidget(row);
    }
    m_panel->setFixedWidth(menuWidth);
    m_panel->adjustSize();
    m_panel->move(anchor.x() - menuWidth, anchor.y());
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
