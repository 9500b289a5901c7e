#pragma once

#include "app/screens/auth/landing_screen.h"

#include <QString>

#include <optional>

// The landing screen while the client boots: a turning icon, or why booting cannot go on.
// It follows the boot error and the client's version as they change.
class LoadingScreen : public LandingScreen {
    Q_OBJECT
public:
    explicit LoadingScreen(QWidget *parent = nullptr);

    void refresh() override;

protected:
    void retranslateContent() override;

private:
    bool m_built = false;
    // The boot error the content shows, if any.
    std::optional<QString> m_shownError;
};
