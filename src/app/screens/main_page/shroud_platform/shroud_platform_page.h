#pragma once

#include <QWidget>

class ShroudPlatformLeft;

// The screen of the Shroud Platform mode. It loads the platform routes when it opens, and reloads the
// data sources and node lists at the program-wide refresh period while it is shown.
class ShroudPlatformPage : public QWidget {
    Q_OBJECT
public:
    explicit ShroudPlatformPage(QWidget *parent = nullptr);

    ShroudPlatformLeft *left() const { return m_left; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    ShroudPlatformLeft *m_left;
    bool m_opened = false;
};
