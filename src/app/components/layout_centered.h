#pragma once

#include <QWidget>

class QLabel;

// A full-area background with content centred on it and a footer line near the bottom whose
// last part changes the language.
class LayoutCentered : public QWidget {
    Q_OBJECT
public:
    LayoutCentered(QWidget *background, QWidget *centre, const QString &footerText, QWidget *parent = nullptr);

    QLabel *footer() const { return m_footer; }

signals:
    void changeLanguageRequested();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void place();

    QWidget *m_background;
    QWidget *m_centre;
    QLabel *m_footer;
};
