#pragma once

#include <QMap>
#include <QScrollArea>
#include <QVariant>

#include <variant>

// One table cell: a control shown as it is, or a value shown by its text form.
using VTTableCell = std::variant<QWidget *, QVariant>;

// A ruled table in a rounded frame with a shaded header row. It scrolls sideways as a whole and
// up and down inside; with no headers or no rows it shows nothing.
class VTDataTable : public QScrollArea {
    Q_OBJECT
public:
    VTDataTable(const QList<VTTableCell> &headers, const QList<QList<VTTableCell>> &rows,
        const QMap<int, int> &columnWidths = {}, QWidget *parent = nullptr);

    bool isEmpty() const { return m_empty; }

private:
    bool m_empty;
};
