#pragma once

#include <QDialog>
#include <QPointer>

class QVBoxLayout;

// A dialog drawn inside the main window: a dimmed barrier over the whole window and a white card
// in its middle with a bold title above the content. A click on the barrier dismisses it.
class VTModal : public QDialog {
    Q_OBJECT
public:
    // `context` is any widget of the window the dialog belongs to.
    VTModal(const QString &title, QWidget *content, QWidget *context);

    QString title() const { return m_title; }
    QWidget *card() const { return m_card; }
    // The card never grows beyond this size.
    void setMaximumCardSize(QSize size);

    // Closes every dialog open in `context`'s window, the newest first.
    static void closeAll(QWidget *context);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void coverWindow();

    QString m_title;
    QWidget *m_card;
    // The control that had the focus when the dialog came; it gets it back when the dialog goes.
    QPointer<QWidget> m_returnFocus;
};

// Closes every dialog still open, so the loading screen is what remains: on a lost connection.
void closeAllDialogs();
