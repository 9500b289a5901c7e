#pragma once

#include "app/components/vt_card.h"

// Why the client cannot go on: the boot error in red inside a landing card.
class BootErrorCard : public VTCard {
    Q_OBJECT
public:
    explicit BootErrorCard(const QString &error, QWidget *parent = nullptr);
};
