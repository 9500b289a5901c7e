#pragma once

#include <QWidget>

class UmbServLeft;

// The screen of the Umbral Services mode.
class UmbralServicePage : public QWidget {
    Q_OBJECT
public:
    explicit UmbralServicePage(QWidget *parent = nullptr);

    UmbServLeft *content() const { return m_content; }

private:
    UmbServLeft *m_content;
};
