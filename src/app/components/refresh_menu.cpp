/*
 * Lets the user choose the refresh period and keeps the display in step with the shared provider.
 * A choice goes to PageRefreshProvider, whose changed signal leads back to refresh, which reads
 * the period again; a change of locale takes the same path to renew the texts.
 */
#include "app/components/refresh_menu.h"

#include "app/components/spacing.h"
#include "app/components/vt_dropdown.h"
#include "app/components/vt_fonts.h"
#include "app/components/vt_theme.h"
#include "app/providers/page_refresh_provider.h"
#include "i18n/locale_settings.h"

#include <QHBoxLayout>
#include <QLabel>

RefreshMenu::RefreshMenu(QWidget *parent)
    : QWidget(parent)
    , m_dropdown(new VTDropdown(PageRefreshProvider::periodNames(), QStringLiteral("refresh period")))
    , m_text(new QLabel)
{
    m_text->setFont(VTFonts::text(Theme::bodySize));
    // The drop-down and the label are created without a parent; adding them to this layout makes
    // the menu their owner.
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(new Spacing(Theme::refreshMenuGap, 0));
    row->addWidget(m_dropdown);
    row->addWidget(new Spacing(Theme::refreshMenuGap, 0));
    row->addWidget(m_text);
    row->addStretch();

    // activated reports choices by the user only, so a selection set from code does not come back
    // here as a new choice.
    connect(m_dropdown, &QComboBox::activated, this, [this](int index) {
        PageRefreshProvider::instance().updateSelectedRefreshPeriod(m_dropdown->itemText(index));
    });
    connect(&PageRefreshProvider::instance(), &PageRefreshProvider::changed, this, &RefreshMenu::refresh);
    connect(&LocaleSettings::instance(), &LocaleSettings::localeChanged, this, &RefreshMenu::refresh);
    refresh();
}

void RefreshMenu::refresh()
{
    const QString text = translate(u"app.refresh_nodesservices");
    m_text->setText(text);
    setToolTip(text);
    m_dropdown->setAccessibleDescription(text);
    m_dropdown->setCurrentChoice(PageRefreshProvider::instance().selectedRefreshPeriod());
}
