#pragma once

#include <QDialog>
#include <QWidget>

#include <optional>

class QLabel;
class VTButton;
class VTCheckbox;
class VTDropdown;
class VTErrorText;
class VTInput;
class VTModal;

// The editor of one platform route, in create mode (no route key) or edit mode. Every field it shows
// lives in the platform routes state; saving is that state's work, and failures are shown on the
// screen that opened the editor.
class ShroudPlatformAdvanced : public QWidget {
    Q_OBJECT
public:
    // The refresh period names a route may be given, in the order offered.
    static const QStringList &refreshPeriodChoices();

    // Opens the editor over `context`'s window; `routeKey` is the edited route, none to create one.
    static VTModal *open(QWidget *context, std::optional<qint64> routeKey);

    std::optional<qint64> routeKey() const { return m_routeKey; }
    bool toEdit() const { return m_routeKey.has_value(); }

private:
    ShroudPlatformAdvanced(QWidget *context, std::optional<qint64> routeKey);

    QWidget *buildLeftColumn();
    void chooseDataSource();
    // Keeps the name one plain line, telling the user when something typed or pasted was left out
    // until the name is emptied.
    void ruleNameEdited(const QString &typed);
    void save();
    // Shows or clears the refusal of the destination filter.
    void refuseDestinationFilter(bool refused);
    void closeEditor(QDialog::DialogCode result);
    void refresh();

    QWidget *m_context;
    std::optional<qint64> m_routeKey;
    VTInput *m_ruleName;
    VTErrorText *m_ruleNameError;
    VTButton *m_dataSource;
    VTInput *m_sourceFilter;
    VTInput *m_destinationFilter;
    QLabel *m_destinationHint;
    VTErrorText *m_destinationError;
    VTDropdown *m_period;
    QLabel *m_periodText;
    VTCheckbox *m_startOnBoot;
    QLabel *m_startOnBootText;
    VTButton *m_cancel;
    VTButton *m_save;
    QLabel *m_heading;
};
