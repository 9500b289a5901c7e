/*
 * Wraps UmbServLeft in a page that paints its own opaque surface colour; without
 * setAutoFillBackground() the palette's window colour would not be drawn behind the content.
 */
#include "app/screens/main_page/umbral_service/umbral_service_page.h"

#include "app/components/vt_theme.h"
#include "app/screens/main_page/umbral_service/umb_serv_left.h"

#include <QVBoxLayout>

UmbralServicePage::UmbralServicePage(QWidget *parent)
    : QWidget(parent)
    , m_content(new UmbServLeft(this))
{
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(Theme::surface));
    setPalette(palette);
    auto *fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(m_content);
}
