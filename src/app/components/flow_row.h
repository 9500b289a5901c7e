#pragma once

#include <QLayout>
#include <QList>

// Lays its items out left to right, each at the size it asks for, and starts a new line where the
// next one no longer fits, so a row of controls holds together at any width and in any language.
// Items from a chosen one on sit at the right end of whichever line they land on.
class FlowRow : public QLayout {
public:
    FlowRow(QWidget *parent, int horizontalGap, int verticalGap);
    ~FlowRow() override;

    // The items added from now on go to the right end of their line.
    void startRightPart() { m_rightFrom = m_items.size(); }

    void addItem(QLayoutItem *item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem *itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

private:
    // Places the items in `rect` when `place` is set; gives the height they take at its width.
    int arrange(const QRect &rect, bool place) const;

    QList<QLayoutItem *> m_items;
    int m_horizontalGap;
    int m_verticalGap;
    qsizetype m_rightFrom = -1;
};
