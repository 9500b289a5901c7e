/*
 * Builds a modal with four lines about a service: nickname, organisation, online status and
 * address. The lines are composed once, before any widget exists, so the open dialog is a snapshot
 * that follows neither later changes to the service nor a change of language. The modal is shown
 * before it is returned, so a caller may ignore the result.
 */
#include "app/screens/main_page/umbral_service/service_info_dialog.h"

#include "app/components/outside_text.h"
#include "app/components/spacing.h"
#include "app/components/vt_label.h"
#include "app/components/vt_modal.h"
#include "app/components/vt_theme.h"
#include "i18n/locale_settings.h"
#include "models/tenant_access_model.h"

#include <QVBoxLayout>

namespace {
constexpr int contentWidth = 350;
constexpr int sideSpace = 15;
} // namespace

VTModal *showServiceInfoDialog(QWidget *context, const VeltraneTenantAccess &service)
{
    const QString status
        = service.active ? translate(u"umbral_services.online") : translate(u"umbral_services.offline");
    const QString address
        = service.localURI.hasAddress() ? service.localURI.toString() : translate(u"umbral_services.no_valid_address");
    const QStringList lines {
        translate(u"umbral_services.name_name", {{QStringLiteral("name"), boundedOutsideText(service.nickname)}}),
        translate(
            u"umbral_services.organization_name", {{QStringLiteral("name"), boundedOutsideText(service.tenantName)}}),
        translate(u"umbral_services.status_status", {{QStringLiteral("status"), status}}),
        translate(u"umbral_services.local_uri_uri", {{QStringLiteral("uri"), address}}),
    };
    auto *content = new QWidget;
    // The side margins are added on top of the text width: 350 + 2 * 15 = 380 pixels, of which the
    // column's margins take 30 and leave 350 for the text.
    content->setFixedWidth(contentWidth + 2 * sideSpace);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(sideSpace, 0, sideSpace, 0);
    column->setSpacing(0);
    for (const QString &line : lines) {
        auto *text = new VTLabel(line, Theme::bodySize, QFont::Normal, QColor(Theme::darkBlue), content);
        // The content's width is fixed, so a long name or address has to wrap onto further lines.
        text->setWordWrap(true);
        text->setSelectable();
        text->setAccessibleName(line);
        column->addWidget(text);
    }
    column->addWidget(new Spacing(0, 20, content));

    auto *modal = new VTModal(translate(u"umbral_services.service_info"), content, context);
    modal->setMaximumCardSize({Theme::dialogMaxSize, Theme::dialogMaxSize});
    modal->show();
    return modal;
}
