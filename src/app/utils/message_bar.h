#pragma once

#include <QWidget>

class QLabel;
class VTButton;

// A short message across the bottom of a window with an "OK" action; it hides itself after a
// while. It follows the window's size while it is shown.
class MessageBar : public QWidget {
    Q_OBJECT
public:
    MessageBar(const QString &message, QWidget *window);

    QString message() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();

    QLabel *m_text;
};
