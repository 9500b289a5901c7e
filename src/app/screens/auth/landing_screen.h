#pragma once

#include <QWidget>

#include <chrono>

class LandingPageLayout;

// What the screens before sign-in share: one landing frame, kept for the screen's life, around a
// content that is swapped whole, and the new language put on both when it changes.
class LandingScreen : public QWidget {
    Q_OBJECT
public:
    explicit LandingScreen(QWidget *parent = nullptr);

    // Builds the screen afresh from the current state and language.
    virtual void refresh() = 0;

protected:
    // Puts the current language on the content. Building it afresh suits a content that holds
    // nothing of the user's; one that does retranslates it in place instead.
    virtual void retranslateContent();
    // Shows `content` in the landing frame in place of what was there.
    void setContent(QWidget *content);
    // Shows the client's current version in the landing frame.
    void refreshVersion();
    // How long the frame waits before it asks for its picture; see LandingBackground.
    void setPicturePatience(std::chrono::milliseconds patience);
    // The dark blue turning icon shown while there is nothing else to show.
    static QWidget *loadingIcon();

private:
    void retranslate();

    LandingPageLayout *m_frame = nullptr;
};
