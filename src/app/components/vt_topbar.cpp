#include "app/components/vt_topbar.h"

#include "app/components/account_menu.h"
#include "app/components/vt_elided_label.h"
#include "app/components/vt_fonts.h"
#include "app/components/vt_icon.h"
#include "app/components/vt_theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr int margin = 15;
constexpr int logoWidth = 139;
constexpr int accountHeight = 40;
constexpr int accountRadius = 32;

// The outlined account button.
class AccountButton : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::white, 1));
        painter.setBrush(Qt::NoBrush);
        const qreal radius = qMin<qreal>(accountRadius, height() / 2.0);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    }
};

// The user's name and plan come from the platform: shown as they are, in the room they have.
VTElidedLabel *whiteLabel(QWidget *parent)
{
    auto *label = new VTElidedLabel(parent);
    label->setFont(VTFonts::text(Theme::bodySize, QFont::DemiBold));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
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
    setFixedHeight(2 * margin + accountHeight);

    m_logo = new QLabel(this);
    const QPixmap logo(QStringLiteral(":/assets/veltrane_logo_white_on_dark.png"));
    const qreal ratio = devicePixelRatioF();
    QPixmap scaled = logo.scaledToWidth(qRound(logoWidth * ratio), Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(ratio);
    m_logo->setPixmap(scaled);
    m_logo->setAccessibleName(QStringLiteral("logo"));
    m_logo->installEventFilter(this);

    m_plan = whiteLabel(this);
    m_plan->setCursor(Qt::PointingHandCursor);
    m_plan->setAccessibleName(QStringLiteral("plan"));
    m_plan->installEventFilter(this);

    m_account = new AccountButton(this);
    m_account->setMinimumHeight(accountHeight);
    m_account->setCursor(Qt::PointingHandCursor);
    m_account->setAccessibleName(QStringLiteral("account"));
    m_account->installEventFilter(this);
    auto *accountRow = new QHBoxLayout(m_account);
    accountRow->setContentsMargins(14, 0, 16, 0);
    accountRow->setSpacing(8);
    accountRow->addWidget(new VTIcon(MaterialIcon::person, 22, Qt::white, m_account));
    m_name = whiteLabel(m_account);
    m_name->setAttribute(Qt::WA_TransparentForMouseEvents);
    accountRow->addWidget(m_name);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(margin, margin, margin, margin);
    row->setSpacing(0);
    row->addSpacing(10);
    row->addWidget(m_logo);
    row->addStretch();
    row->addWidget(m_plan);
    row->addSpacing(20);
    row->addWidget(m_account);
    row->addSpacing(10);
}

void VTTopbar::setUserName(const QString &name)
{
    if (m_name)
        m_name->setFullText(name);
}

void VTTopbar::setPlanText(const QString &text)
{
    if (m_plan)
        m_plan->setFullText(text);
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
    const QPoint anchor = mapTo(window(), QPoint(width() - 20, height() + 5));
    auto *menu = new AccountMenu(anchor, window());
    connect(menu, &AccountMenu::chosen, this, &VTTopbar::menuChosen);
    menu->show();
}

bool VTTopbar::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        if (watched == m_logo)
            emit logoClicked();
        else if (watched == m_plan)
            emit planClicked();
        else if (watched == m_account)
            openMenu();
    }
    if (event->type() == QEvent::MouseButtonPress && (watched == m_logo || watched == m_plan || watched == m_account))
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
