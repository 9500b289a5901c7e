/*
 * Lays a dialog over its whole window as a child widget and centres a card in it. The dialog's own
 * surface is the barrier, while the card paints itself and holds the heading and the content. An
 * event filter on the window keeps the dialog at the window's size. Every way of dismissing shown
 * here ends in reject(), after which the dialog deletes itself, so a caller must not keep a plain
 * pointer to it.
 */
#include "app/components/vt_modal.h"

#include "app/components/account_menu.h"
#include "app/components/focus_trap.h"
#include "app/components/vt_fonts.h"
#include "app/components/vt_theme.h"
#include "i18n/locale_settings.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// The card itself: white with rounded corners.
class ModalCard : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(Theme::surface));
        painter.drawRoundedRect(rect(), Theme::modalRadius, Theme::modalRadius);
    }
};

} // namespace

// `context` must not be null, since its window becomes the parent. The card's layout makes
// `content` a child of the card, so it is deleted together with the dialog.
VTModal::VTModal(const QString &title, QWidget *content, QWidget *context)
    : QDialog(context->window())
    , m_title(title)
    , m_card(new ModalCard(this))
    , m_heading(new QLabel(title, m_card))
    , m_focusTrap(new FocusTrap(this))
{
    // A child of the window rather than a window of its own, so it dims exactly the window it
    // belongs to and needs no compositor for its rounded corners.
    setWindowFlags(Qt::Widget);
    setModal(true);
    setAccessibleName(title);
    setAttribute(Qt::WA_DeleteOnClose);

    auto *cardLayout = new QVBoxLayout(m_card);
    cardLayout->setContentsMargins(0, 0, 0, 0);
    cardLayout->setSpacing(0);
    m_heading->setFont(VTFonts::text(Theme::modalTitleSize, QFont::Bold));
    QPalette palette = m_heading->palette();
    palette.setColor(QPalette::WindowText, QColor(Theme::darkBlue));
    m_heading->setPalette(palette);
    m_heading->setVisible(!title.isEmpty());
    auto *headingBox = new QVBoxLayout;
    headingBox->setContentsMargins(
        Theme::modalTitleMargin, Theme::modalTitleMargin, Theme::modalTitleMargin, Theme::modalTitleMargin);
    headingBox->addWidget(m_heading);
    cardLayout->addLayout(headingBox);
    cardLayout->addWidget(content);

    auto *centre = new QVBoxLayout(this);
    centre->addWidget(m_card, 0, Qt::AlignCenter);

    // A child gets no event when its parent changes size, so the dialog watches the parent for it.
    // The first size has to be set here, as no resize may come before the dialog is shown.
    parentWidget()->installEventFilter(this);
    setFocusPolicy(Qt::StrongFocus);
    coverWindow();
    raise();
}

VTModal::VTModal(TitleKey title, QWidget *content, QWidget *context)
    : VTModal(translate(title.key), content, context)
{
    // The key is copied into a string because TitleKey holds only a view, whose text may be gone
    // when the language changes. With `this` as context the connection ends with the dialog.
    connect(&LocaleSettings::instance(), &LocaleSettings::localeChanged, this,
        [this, key = title.key.toString()] { setTitle(translate(key)); });
}

void VTModal::setTitle(const QString &title)
{
    m_title = title;
    m_heading->setText(title);
    setAccessibleName(title);
}

void VTModal::setMaximumCardSize(QSize size)
{
    m_card->setMaximumSize(size);
}

void VTModal::setInitialFocus(QWidget *control)
{
    m_focusTrap->setInitialFocus(control);
}

void VTModal::closeAll(QWidget *context)
{
    const QList<VTModal *> open = context->window()->findChildren<VTModal *>(Qt::FindDirectChildrenOnly);
    // Walks backwards from the newest: with A opened before B, B is rejected first.
    for (auto it = open.rbegin(); it != open.rend(); ++it) {
        // A rejected dialog is hidden at once but stays a child until its deferred deletion runs,
        // so visibility tells the open ones apart.
        if (QPointer<VTModal> modal = *it; modal && modal->isVisible())
            modal->reject();
    }
}

void closeAllDialogs()
{
    // In-window dialogs are not top-level widgets. The cast therefore finds only dialogs with a
    // window of their own, and closeAll() looks for the others among each window's children.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<QDialog *>(window); dialog && dialog->isVisible())
            dialog->reject();
        VTModal::closeAll(window);
        for (AccountMenu *menu : window->findChildren<AccountMenu *>())
            menu->close();
    }
}

bool VTModal::focusNextPrevChild(bool next)
{
    // Qt's own focus order applies only when the trap reports that it did not move the focus.
    return m_focusTrap->moveFocus(next) || QDialog::focusNextPrevChild(next);
}

void VTModal::coverWindow()
{
    setGeometry(parentWidget()->rect());
}

bool VTModal::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        coverWindow();
    return QDialog::eventFilter(watched, event);
}

void VTModal::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Theme::withAlpha(Theme::shade, Theme::barrierOpacity));
}

void VTModal::mousePressEvent(QMouseEvent *event)
{
    // A press on an empty part of the card also travels up to here, so the position decides. Both
    // the event position and the card's geometry are in the dialog's coordinates.
    if (!m_card->geometry().contains(event->position().toPoint()))
        reject();
}
