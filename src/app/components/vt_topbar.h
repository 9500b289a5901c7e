#pragma once

#include <QAbstractButton>
#include <QWidget>

class QLabel;
class VTElidedLabel;

// The account menu's choices.
enum class VTTopbarItem { myAccount, settings, changeLanguage, reportBug, signOut };

// The band across the top of the main view: logo, plan text and the account button whose menu
// reports the user's choice. The plan text and the account button are buttons, reached by Tab and
// pressed with Enter or Space. Hidden, it keeps no height at all (a desktop has no top inset).
class VTTopbar : public QWidget {
    Q_OBJECT
public:
    explicit VTTopbar(bool hidden, QWidget *parent = nullptr);

    // Starts decoding the logo on another thread, for the first visible bar to take when it is built.
    static void preloadLogo();

    void setUserName(const QString &name);
    void setPlanText(const QString &text);
    QString userName() const;
    QString planText() const;
    // Opens the account menu below the bar's lower right corner.
    void openMenu();
    // The button named after the user that opens the account menu; null in a hidden bar.
    QAbstractButton *accountButton() const { return m_account; }
    QAbstractButton *planButton() const { return m_planButton; }

signals:
    void logoClicked();
    void planClicked();
    void menuChosen(VTTopbarItem item);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_hidden;
    QLabel *m_logo = nullptr;
    VTElidedLabel *m_plan = nullptr;
    QAbstractButton *m_planButton = nullptr;
    VTElidedLabel *m_name = nullptr;
    QAbstractButton *m_account = nullptr;
};
