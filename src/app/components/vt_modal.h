#pragma once

#include <QDialog>

class FocusTrap;
class QLabel;

// A dialog drawn inside the main window: a dimmed barrier over the whole window and a white card
// in its middle with a bold title above the content. It holds the keyboard focus while it is open
// and gives it back when it closes; a click on the barrier or Escape dismisses it.
class VTModal : public QDialog {
    Q_OBJECT
public:
    // A title named by its key in the translation table.
    struct TitleKey {
        QStringView key;
    };

    // `context` is any widget of the window the dialog belongs to. The title is shown as given.
    VTModal(const QString &title, QWidget *content, QWidget *context);
    // The title is the text of `title`'s key in the current language, and follows a change of language.
    VTModal(TitleKey title, QWidget *content, QWidget *context);

    QString title() const { return m_title; }
    QWidget *card() const { return m_card; }
    // The card never grows beyond this size.
    void setMaximumCardSize(QSize size);
    // The control that has the focus when the dialog opens, instead of its first one: the safe
    // choice of a question that destroys something.
    void setInitialFocus(QWidget *control);

    // Closes every dialog open in `context`'s window, the newest first.
    static void closeAll(QWidget *context);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void coverWindow();
    void setTitle(const QString &title);

    QString m_title;
    QWidget *m_card;
    QLabel *m_heading;
    FocusTrap *m_focusTrap;
};

// Closes every dialog of the application, the in-window ones, the select dialogs and the account
// menu included, so that what lies below is all that remains.
void closeAllDialogs();
