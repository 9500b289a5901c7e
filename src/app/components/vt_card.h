#pragma once

#include <QWidget>

class QVBoxLayout;

// A white panel with a faint dark-blue outline that holds one piece of content.
class VTCard : public QWidget {
    Q_OBJECT
public:
    // A height of 0 lets the content decide it.
    explicit VTCard(int width, int height = 0, QWidget *parent = nullptr);

    // Stretches the card across its parent instead of keeping its given width.
    void setFullWidth();

    // The card's own layout; screens add their content and set their padding here.
    QVBoxLayout *contentLayout() const { return m_layout; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QVBoxLayout *m_layout;
};
