#pragma once

#include <QMap>
#include <QScrollArea>
#include <QVariant>

#include <variant>

// One table cell: a control shown as it is, or a value shown by its text form.
using VTTableCell = std::variant<QWidget *, QVariant>;

// How wide one column of a table is.
class VTColumnWidth {
public:
    enum class Kind { fixed, content, share };

    // Exactly `pixels` wide, whatever its cells hold.
    static VTColumnWidth fixed(int pixels) { return VTColumnWidth(Kind::fixed, pixels); }
    // As wide as its widest cell.
    static VTColumnWidth content() { return VTColumnWidth(Kind::content, 0); }
    // An equal part of the width the other columns leave, never narrower than its widest cell.
    static VTColumnWidth share() { return VTColumnWidth(Kind::share, 0); }

    Kind kind() const { return m_kind; }
    int pixels() const { return m_pixels; }

private:
    VTColumnWidth(Kind kind, int pixels)
        : m_kind(kind)
        , m_pixels(pixels)
    {
    }

    Kind m_kind;
    int m_pixels;
};

// A ruled table in a rounded frame with a shaded header row. It is as tall as its rows and scrolls
// sideways as a whole when it is wider than its place; with no headers or no rows it shows nothing.
// Columns without a given width share the rest.
class VTDataTable : public QScrollArea {
    Q_OBJECT
public:
    VTDataTable(const QList<VTTableCell> &headers, const QList<QList<VTTableCell>> &rows,
        const QMap<int, VTColumnWidth> &columnWidths = {}, QWidget *parent = nullptr);

    bool isEmpty() const { return m_empty; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Takes the height of the rows at the current width, with room for the sideways scroll bar.
    void fitHeight();

    bool m_empty;
};
