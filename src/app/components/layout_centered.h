#pragma once

#include <QWidget>

class QLabel;

// A full-area background with content centred on it and a footer line near the bottom whose
// last part changes the language. The content is centred again whenever its size hint changes.
class LayoutCentered : public QWidget {
    Q_OBJECT
public:
    LayoutCentered(QWidget *background, QWidget *centre, const QString &footerText, QWidget *parent = nullptr);

    QLabel *footer() const { return m_footer; }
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
    QLabel *m_footer;
};
