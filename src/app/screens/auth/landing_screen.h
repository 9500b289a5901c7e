#pragma once

#include <QWidget>

// What the screens before sign-in share: the landing frame around one content, swapped whole,
// and the new language put on both when it changes.
class LandingScreen : public QWidget {
    Q_OBJECT
public:
    explicit LandingScreen(QWidget *parent = nullptr);

    // Builds the screen afresh from the current state and language.
    virtual void refresh() = 0;

protected:
    // Shows the screen in the current language. Building it afresh suits a content that holds
    // nothing of the user's; one that does retranslates it in place and reframes it.
    virtual void retranslate();
    // Shows `content` in the landing frame in place of what was there.
    void setContent(QWidget *content);
    // Puts the content shown now into a new frame, whose texts are in the current language. The
    // content keeps its state and the focus.
    void reframe();
    // The dark blue turning icon shown while there is nothing else to show.
    static QWidget *loadingIcon();

private:
    QWidget *m_frame = nullptr;
    QWidget *m_content = nullptr;
};
