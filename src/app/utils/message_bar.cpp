/*
 * Lays a self-deleting bar over the bottom of a window without being part of that window's layout.
 * Since no layout positions it, the bar installs itself as an event filter on the window and
 * recomputes its geometry on each resize. Both the button and the timeout end in close(), which
 * also deletes the bar. The constructor positions it but does not show it; that is left to the
 * caller.
 */
#include "app/utils/message_bar.h"

#include "app/components/outside_text.h"
#include "app/components/vt_button.h"
#include "app/components/vt_fonts.h"
#include "app/components/vt_theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimer>

MessageBar::MessageBar(const QString &message, QWidget *window)
    : QWidget(window)
    , m_text(new QLabel(this))
{
    // Alerts carry the daemon's and the platform's error messages.
    showOutsideText(m_text, message);
    setAccessibleName(QStringLiteral("message bar"));
    setAttribute(Qt::WA_DeleteOnClose);
    m_text->setFont(VTFonts::text(Theme::bodySize));
    m_text->setStyleSheet(QStringLiteral("color: %1;").arg(QColor(Theme::onAccent).name()));
    m_text->setWordWrap(true);
    // The action's label is the same in every language.
    auto *ok = new VTButton(QStringLiteral("OK"), VTButtonType::link, this);
    ok->setTextStyle({.size = Theme::bodySize, .colour = QColor(Theme::messageBarAction), .weight = {}});
    ok->setFixedHeight(Theme::messageBarActionHeight);
    connect(ok, &QAbstractButton::clicked, this, &QWidget::close);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(Theme::messageBarPaddingLeft, Theme::messageBarPaddingV, Theme::messageBarPaddingRight,
        Theme::messageBarPaddingV);
    row->addWidget(m_text, 1);
    row->addWidget(ok);

    // Qt drops the filter by itself when the bar is destroyed. The window must not be null, as it
    // is used here and in place().
    window->installEventFilter(this);
    // The bar is the timer's receiver, so closing it early through the button also cancels the
    // timeout.
    QTimer::singleShot(Theme::messageBarMs, this, &QWidget::close);
    place();
    raise();
}

QString MessageBar::message() const
{
    return m_text->text();
}

void MessageBar::place()
{
    const QWidget *window = parentWidget();
    const int width = window->width() - 2 * Theme::messageBarMargin;
    // The wrapped text makes the height depend on the width. heightForWidth() is not positive when
    // the layout has no such dependence, and the size hint is used then. As an example, a margin
    // of 10 in an 800 by 600 window gives a width of 780, and a height of 40 puts the top at 600 -
    // 10 - 40 = 550.
    const int height = heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height();
    setGeometry(Theme::messageBarMargin, window->height() - Theme::messageBarMargin - height, width, height);
}

bool MessageBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    // New children of the window (a dialog, a new screen) must not cover the bar.
    if (watched == parentWidget() && event->type() == QEvent::ChildAdded)
        QTimer::singleShot(0, this, &QWidget::raise);
    return QWidget::eventFilter(watched, event);
}

void MessageBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(Theme::messageBarBackground));
    painter.drawRoundedRect(rect(), Theme::messageBarRadius, Theme::messageBarRadius);
}
