#pragma once

#include <QAbstractButton>
#include <QWidget>

class QLabel;

// A full-area background with content centred on it and a footer line near the bottom whose
// last part, a link, changes the language. The footer sits on a dark band of its own, so that it
// stays readable whatever part of the background lies below it. The content is centred again
// whenever its size hint changes, and comes before the footer in the tab order.
class LayoutCentered : public QWidget {
    Q_OBJECT
public:
    LayoutCentered(QWidget *background, QWidget *centre, const QString &footerText, QWidget *parent = nullptr);

    // The footer's first part with its separator.
    QLabel *footerText() const { return m_footerText; }
    QAbstractButton *languageLink() const { return m_languageLink; }
    QWidget *footer() const { return m_footer; }
    // The footer's first part; the last part is the way to another language, in the current one.
    void setFooterText(const QString &footerText);

signals:
    void changeLanguageRequested();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();

    QWidget *m_background;
    QWidget *m_centre;
    QWidget *m_footer;
    QLabel *m_footerText;
    QAbstractButton *m_languageLink;
};
