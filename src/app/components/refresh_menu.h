#pragma once

#include <QWidget>

class QLabel;
class VTDropdown;

// The program-wide refresh period chooser: the period names in a compact drop-down beside the
// text "Refresh nodes/services". Shows the refresh state's choice and follows it.
class RefreshMenu : public QWidget {
    Q_OBJECT
public:
    explicit RefreshMenu(QWidget *parent = nullptr);

    VTDropdown *dropdown() const { return m_dropdown; }

    // Brings the choice shown and the texts up to date.
    void refresh();

private:
    VTDropdown *m_dropdown;
    QLabel *m_text;
};
