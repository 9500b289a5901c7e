#include "app/components/vt_topbar.h"

#include "app/components/account_menu.h"
#include "app/components/focus_ring.h"
#include "app/components/outside_text.h"
#include "app/components/vt_abstract_button.h"
#include "app/components/vt_elided_label.h"
#include "app/components/vt_fonts.h"
#include "app/components/vt_icon.h"
#include "app/components/vt_theme.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFuture>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// A button of the bar drawn as its content shows it, outlined in white or not.
class BarButton : public VTAbstractButton {
public:
    BarButton(bool outlined, QWidget *parent)
        : VTAbstractButton(parent)
        , m_outlined(outlined)
    {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal radius = qMin<qreal>(Theme::topbarAccountRadius, height() / 2.0);
        if (m_outlined) {
            painter.setPen(QPen(QColor(Theme::onAccent), 1));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
        }
        paintFocus(painter, rect(), m_outlined ? radius : Theme::focusRingSmallRadius, QColor(Theme::focusRingOnDark));
    }

private:
    bool m_outlined;
};

// The logo as the bar shows it on a screen of `ratio` device pixels per pixel.
QImage scaledLogo(qreal ratio)
{
    const QImage logo(QStringLiteral(":/assets/veltrane_logo_white_on_dark.png"));
    // In the format the bar paints from, so that taking it converts nothing on the interface thread.
    QImage scaled = logo.scaledToWidth(qRound(Theme::topbarLogoWidth * ratio), Qt::SmoothTransformation)
                        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    scaled.setDevicePixelRatio(ratio);
    return scaled;
}

// The logo decoded ahead of the first bar, once asked for.
QFuture<QImage> &preloadedLogo()
{
    static QFuture<QImage> future;
    return future;
}

// The user's name and plan come from the platform: shown as they are, in the room they have.
VTElidedLabel *whiteLabel(QWidget *parent)
{
    auto *label = new VTElidedLabel(parent);
    label->setFont(VTFonts::text(Theme::bodySize, QFont::DemiBold));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(Theme::onAccent));
    label->setPalette(palette);
    // Inside a button a label would otherwise take the button-text role and ignore its own colour.
    label->setForegroundRole(QPalette::WindowText);
    return label;
}

} // namespace

VTTopbar::VTTopbar(bool hidden, QWidget *parent)
    : QWidget(parent)
    , m_hidden(hidden)
{
    setAccessibleName(QStringLiteral("top bar"));
    if (hidden) {
        setFixedHeight(0);
        return;
    }
    setFixedHeight(2 * Theme::topbarPadding + Theme::topbarAccountHeight);

    m_logo = new QLabel(this);
    const qreal ratio = devicePixelRatioF();
    const QFuture<QImage> &preloaded = preloadedLogo();
    const bool fits = preloaded.isValid() && preloaded.result().devicePixelRatio() == ratio;
    m_logo->setPixmap(QPixmap::fromImage(fits ? preloaded.result() : scaledLogo(ratio)));
    m_logo->setAccessibleName(QStringLiteral("logo"));
    m_logo->installEventFilter(this);

    m_planButton = new BarButton(false, this);
    auto *planRow = new QHBoxLayout(m_planButton);
    planRow->setContentsMargins(
        Theme::topbarPlanPadding, Theme::topbarPlanPadding, Theme::topbarPlanPadding, Theme::topbarPlanPadding);
    m_plan = whiteLabel(m_planButton);
    m_plan->setAccessibleName(QStringLiteral("plan"));
    planRow->addWidget(m_plan);
    connect(m_planButton, &QAbstractButton::clicked, this, &VTTopbar::planClicked);

    m_account = new BarButton(true, this);
    m_account->setMinimumHeight(Theme::topbarAccountHeight);
    connect(m_account, &QAbstractButton::clicked, this, &VTTopbar::openMenu);
    auto *accountRow = new QHBoxLayout(m_account);
    accountRow->setContentsMargins(Theme::topbarAccountPaddingLeft, 0, Theme::topbarAccountPaddingRight, 0);
    accountRow->setSpacing(Theme::topbarAccountIconGap);
    accountRow->addWidget(
        new VTIcon(MaterialIcon::person, Theme::topbarAccountIconSize, QColor(Theme::onAccent), m_account));
    m_name = whiteLabel(m_account);
    m_name->setAttribute(Qt::WA_TransparentForMouseEvents);
    accountRow->addWidget(m_name);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(Theme::topbarPadding, Theme::topbarPadding, Theme::topbarPadding, Theme::topbarPadding);
    row->setSpacing(0);
    row->addSpacing(Theme::topbarEdgeGap);
    row->addWidget(m_logo);
    row->addStretch();
    row->addWidget(m_planButton);
    row->addSpacing(Theme::topbarButtonGap);
    row->addWidget(m_account);
    row->addSpacing(Theme::topbarEdgeGap);
}

void VTTopbar::preloadLogo()
{
    // Decoding and scaling the logo on the interface thread held the main view's first frame back
    // by more than a frame; on a pool thread it is done while the boot waits for the daemon.
    QFuture<QImage> &future = preloadedLogo();
    if (!future.isValid())
        future = QtConcurrent::run(scaledLogo, qApp->devicePixelRatio());
}

void VTTopbar::setUserName(const QString &name)
{
    if (m_name) {
        m_name->setFullText(name);
        m_account->setAccessibleName(boundedOutsideText(name));
    }
}

void VTTopbar::setPlanText(const QString &text)
{
    if (m_plan) {
        m_plan->setFullText(text);
        m_planButton->setAccessibleName(boundedOutsideText(text));
    }
}

QString VTTopbar::userName() const
{
    return m_name ? m_name->fullText() : QString();
}

QString VTTopbar::planText() const
{
    return m_plan ? m_plan->fullText() : QString();
}

void VTTopbar::openMenu()
{
    const QPoint anchor = mapTo(window(), QPoint(width() - Theme::menuAnchorInset, height() + Theme::menuAnchorDrop));
    auto *menu = new AccountMenu(anchor, window());
    connect(menu, &AccountMenu::chosen, this, &VTTopbar::menuChosen);
    menu->show();
}

bool VTTopbar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_logo && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
        emit logoClicked();
    if (watched == m_logo && event->type() == QEvent::MouseButtonPress)
        return true;
    return QWidget::eventFilter(watched, event);
}

void VTTopbar::paintEvent(QPaintEvent *)
{
    if (m_hidden)
        return;
    QPainter painter(this);
    QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
    gradient.setColorAt(0, QColor(Theme::topbarStart));
    gradient.setColorAt(1, QColor(Theme::topbarEnd));
    painter.fillRect(rect(), gradient);
}
