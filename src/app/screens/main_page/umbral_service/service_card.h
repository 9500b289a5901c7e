#pragma once

#include "app/components/vt_card.h"
#include "models/tenant_access_model.h"
#include "shared/common.h"

#include <optional>

class VTButton;
class VTElidedLabel;
class VTIcon;
class VTLabel;
class VTStatusIndicator;

// One service of the organisation: who offers it, whether it is online, the state of its route, and
// the buttons to connect it, open it in the browser and read its details.
class ServiceCard : public VTCard {
    Q_OBJECT
public:
    explicit ServiceCard(QWidget *parent = nullptr);

    // Shows `service` with its route in `routeStatus` (inactive when it has none).
    void setService(const VeltraneTenantAccess &service, UserRouteStatus routeStatus);
    const std::optional<VeltraneTenantAccess> &service() const { return m_service; }

    VTButton *connectButton() const { return m_connect; }
    VTButton *openButton() const { return m_open; }
    VTButton *infoButton() const { return m_info; }
    // The route's state; hidden while the service is offline, when the offline mark shows instead.
    VTStatusIndicator *indicator() const { return m_indicator; }
    VTIcon *offlineMark() const { return m_offlineMark; }
    QString statusText() const;
    VTElidedLabel *nicknameText() const { return m_nickname; }

private:
    void pressConnect();

    std::optional<VeltraneTenantAccess> m_service;
    // Names from the platform of any length: elided to one line, in full in the tooltip and the info
    // dialog, so the buttons always stay on the card.
    VTElidedLabel *m_organisation;
    VTElidedLabel *m_nickname;
    VTStatusIndicator *m_indicator;
    VTIcon *m_offlineMark;
    VTLabel *m_status;
    VTButton *m_connect;
    VTButton *m_open;
    VTButton *m_info;
};
