#pragma once

#include <QCoro/QCoroTask>
#include <QWidget>

#include <optional>

class QLabel;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;
class UmbAccessAdvancedCustomization;
class VTButton;
class VTElidedLabel;
class VTCheckbox;
class VTStatusIndicator;

// The personal route panel: the route's status and public address, the target country, the connect
// button, the two connection options and the node choice; a loading indicator until the node lists
// are in, or the state's load error instead of all of it. Updated in place by refresh(). The controls
// of the route are built when the node lists are first in; their accessors are null until then.
class UmbAccessLeft : public QWidget {
    Q_OBJECT
public:
    explicit UmbAccessLeft(QWidget *parent = nullptr);

    void refresh();

    QLabel *errorText() const { return m_error; }
    QWidget *loadingIndicator() const { return m_loading; }
    QLabel *title() const { return m_title; }
    QLabel *statusText() const { return m_statusText; }
    VTStatusIndicator *statusIndicator() const { return m_statusIndicator; }
    QLabel *addressLine() const { return m_addressLine; }
    // The line before the country, and the country in bold after it.
    QLabel *countryLine() const { return m_countryLine; }
    VTElidedLabel *countryName() const { return m_countryName; }
    VTButton *selectCountryLink() const { return m_selectCountry; }
    VTButton *mainButton() const { return m_mainButton; }
    VTCheckbox *autoRetryBox() const { return m_autoRetry; }
    VTCheckbox *killSwitchBox() const { return m_killSwitch; }
    VTButton *customizeLink() const { return m_customizeLink; }
    UmbAccessAdvancedCustomization *customization() const { return m_customization; }
    VTButton *mapButton() const { return m_mapButton; }
    QScrollArea *scrollArea() const { return m_scroll; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showContent();
    QWidget *buildContent();
    QWidget *optionRow(VTCheckbox *box, QLabel *label);
    void refreshStatus();
    void refreshAddress();
    void refreshCustomization();
    void refreshMapButton();
    void placeMapButton();

    void selectTargetCountry();
    void changeAutoRetry(bool enabled);
    void changeKillSwitch(bool enabled);
    void pressMainButton();
    // The Zurazavu's country as shown in bold: in use, else chosen, else "Automatic".
    QString targetCountry() const;

    QStackedLayout *m_pages;
    QLabel *m_error;
    QWidget *m_loading;
    QScrollArea *m_scroll;
    QVBoxLayout *m_column = nullptr;
    QLabel *m_title = nullptr;
    VTStatusIndicator *m_statusIndicator = nullptr;
    QLabel *m_statusText = nullptr;
    QLabel *m_addressLine = nullptr;
    QLabel *m_countryLine = nullptr;
    VTElidedLabel *m_countryName = nullptr;
    VTButton *m_selectCountry = nullptr;
    VTButton *m_mainButton = nullptr;
    VTCheckbox *m_autoRetry = nullptr;
    QLabel *m_autoRetryText = nullptr;
    VTCheckbox *m_killSwitch = nullptr;
    QLabel *m_killSwitchText = nullptr;
    VTButton *m_customizeLink = nullptr;
    UmbAccessAdvancedCustomization *m_customization = nullptr;
    VTButton *m_mapButton;
};
