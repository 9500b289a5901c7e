#pragma once

#include <QWidget>

class LayoutCentered;
class QVBoxLayout;

// The frame of every screen before sign-in: picture background, logo and title above the given
// content, and a footer with the version and the way to another language.
class LandingPageLayout : public QWidget {
    Q_OBJECT
public:
    // `version` is the client's version tag, empty while it is not known.
    LandingPageLayout(QWidget *content, const QString &version, QWidget *parent = nullptr);

    // Shows `content` in place of the one before, which is deleted.
    void setContent(QWidget *content);
    // Writes the footer anew, in the current language.
    void setVersion(const QString &version);

private:
    QVBoxLayout *m_slot;
    QWidget *m_content;
    LayoutCentered *m_layout;
};
