#pragma once

#include "app/components/vt_card.h"

#include <optional>

// Tells the user that a newer client exists and offers its download; nothing else can be done here.
class NeedToUpgradeCard : public VTCard {
    Q_OBJECT
public:
    // Missing version tags read "unknown".
    NeedToUpgradeCard(const std::optional<QString> &currentVersion, const std::optional<QString> &latestVersion,
        const QString &downloadUrl, QWidget *parent = nullptr);
};
