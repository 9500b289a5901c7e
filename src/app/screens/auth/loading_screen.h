#pragma once

#include "app/screens/auth/landing_screen.h"

// The landing screen while the client boots: a turning icon, or why booting cannot go on.
// It follows the boot error and the client's version as they change.
class LoadingScreen : public LandingScreen {
    Q_OBJECT
public:
    explicit LoadingScreen(QWidget *parent = nullptr);

    void refresh() override;
};
