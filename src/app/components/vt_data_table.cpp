/*
 * Builds a table from plain widgets: each cell becomes a padded box in one grid, the grid paints
 * the header shade and the lines from the places its cells got, and a scroll area around it
 * scrolls it sideways. The constructor lays out headers and rows once. From then on the code keeps
 * the table's height equal to that of its rows, measuring again when the table is resized or when
 * a cell asks for a new layout.
 */
#include "app/components/vt_data_table.h"

#include "app/components/outside_text.h"
#include "app/components/vt_fonts.h"
#include "app/components/vt_scroll_bars.h"
#include "app/components/vt_theme.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

namespace {

// The grid, ruled along the edges of its cells as they are placed. (The layout's own cell rectangles
// follow whatever width its height was last asked for, not the width the cells have.)
class RuledGrid : public QWidget {
public:
    explicit RuledGrid(QWidget *parent)
        : QWidget(parent)
        , m_grid(new QGridLayout(this))
    {
        m_grid->setContentsMargins(0, 0, 0, 0);
        m_grid->setSpacing(0);
    }

    QGridLayout *grid() const { return m_grid; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF frame = QRectF(rect()).adjusted(
            Theme::tableLine / 2, Theme::tableLine / 2, -Theme::tableLine / 2, -Theme::tableLine / 2);
        QPainterPath shape;
        shape.addRoundedRect(frame, Theme::tableRadius, Theme::tableRadius);
        if (m_grid->rowCount() > 0) {
            // The clip rounds the header shade's upper corners. It is undone before the outline is
            // drawn, since a clip along the same path would cut off the outer half of the line.
            painter.save();
            painter.setClipPath(shape);
            // QRect::bottom() names the last row of pixels inside the cell, so one is added to
            // reach its edge: a header cell of height 40 at the top has bottom 39, and the shade
            // is 40 high.
            painter.fillRect(QRectF(0, 0, width(), cell(0, 0).bottom() + 1),
                Theme::withAlpha(Theme::shade, Theme::tableHeaderOpacity));
            painter.restore();
        }
        const QPen line(Theme::withAlpha(Theme::shade, Theme::tableLineOpacity), Theme::tableLine);
        painter.setPen(line);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(shape);
        // Lines between rows take their place from the cells of column 0, and lines between
        // columns from the header cells. Both loops start at 1 because the frame already draws the
        // outer edge.
        for (int row = 1; row < m_grid->rowCount(); ++row) {
            const qreal y = cell(row, 0).top();
            painter.drawLine(QPointF(0, y), QPointF(width(), y));
        }
        for (int column = 1; column < m_grid->columnCount(); ++column) {
            const qreal x = cell(0, column).left();
            painter.drawLine(QPointF(x, 0), QPointF(x, height()));
        }
    }

private:
    QRect cell(int row, int column) const
    {
        const QLayoutItem *item = m_grid->itemAtPosition(row, column);
        return item ? item->geometry() : QRect();
    }

    QGridLayout *m_grid;
};

// Wraps one cell's content in a box that carries the padding and, for a fixed column, the width.
// Adding a control to the box's layout makes the box its parent, so the table then owns the
// control and deletes it with itself.
QWidget *cellWidget(const VTTableCell &cell, VTColumnWidth width, QWidget *parent)
{
    QWidget *content = nullptr;
    if (const auto *control = std::get_if<QWidget *>(&cell)) {
        content = *control;
    } else {
        auto *label = new QLabel;
        showOutsideText(label, std::get<QVariant>(cell).toString());
        label->setFont(VTFonts::text(Theme::bodySmallSize));
        content = label;
    }
    auto *box = new QWidget(parent);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(
        Theme::tableCellPadding, Theme::tableCellPadding, Theme::tableCellPadding, Theme::tableCellPadding);
    layout->addWidget(content);
    // A content column keeps its width by taking no part of the rest (see the column stretch).
    if (width.kind() == VTColumnWidth::Kind::fixed)
        box->setFixedWidth(width.pixels());
    return box;
}

} // namespace

VTDataTable::VTDataTable(const QList<VTTableCell> &headers, const QList<QList<VTTableCell>> &rows,
    const QMap<int, VTColumnWidth> &columnWidths, QWidget *parent)
    : QScrollArea(parent)
    , m_empty(headers.isEmpty() || rows.isEmpty())
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    styleScrollBars(this);
    // As tall as its rows: the page around it scrolls up and down, the table only sideways.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The fixed vertical policy makes a surrounding layout keep the height that fitHeight sets.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(QStringLiteral("table"));
    // With nothing to show no sheet is built, so widget() stays null, which fitHeight has to allow
    // for. Controls among the cells are neither placed nor given a new parent here.
    if (m_empty) {
        setFixedSize(0, 0);
        return;
    }
    auto *sheet = new QWidget(this);
    auto *column = new QVBoxLayout(sheet);
    column->setContentsMargins(0, 0, 0, 0);
    auto *grid = new RuledGrid(sheet);
    column->addWidget(grid);
    column->addStretch();
    // The headers become row 0 of the grid, which is the row the painting shades.
    const QList<QList<VTTableCell>> all = QList<QList<VTTableCell>> {headers} + rows;
    for (int row = 0; row < all.size(); ++row) {
        for (int index = 0; index < all[row].size(); ++index) {
            const VTColumnWidth width = columnWidths.value(index, VTColumnWidth::share());
            grid->grid()->addWidget(cellWidget(all[row][index], width, grid), row, index);
            // Extra width goes to the columns with stretch 1. In a table 600 wide, a fixed column
            // of 100 and a content column of 80 leave 420, so two sharing columns get 210 each if
            // their cells fit in that.
            grid->grid()->setColumnStretch(index, width.kind() == VTColumnWidth::Kind::share ? 1 : 0);
        }
    }
    setWidget(sheet);
    sheet->installEventFilter(this);
    fitHeight();
}

void VTDataTable::fitHeight()
{
    // Resize events reach an empty table too, and it has no widget to measure.
    if (m_empty)
        return;
    // The scroll area gives the sheet the width of the viewport, but not less than the sheet's
    // minimum. The height must be asked for that same width, as wrapped text takes more lines when
    // narrower.
    const int sheetWidth = std::max(viewport()->width(), widget()->minimumSizeHint().width());
    const int rows
        = widget()->hasHeightForWidth() ? widget()->heightForWidth(sheetWidth) : widget()->sizeHint().height();
    // A table 600 wide whose sheet needs 800 gets the scroll bar's height added; one whose sheet
    // needs 500 is measured at 600 and gets none.
    const bool scrollsSideways = sheetWidth > width();
    const int fitted = rows + (scrollsSideways ? horizontalScrollBar()->sizeHint().height() : 0);
    // Setting the height resizes the table, which leads back here through resizeEvent; the
    // comparison ends that round once the height fits.
    if (fitted != height())
        setFixedHeight(fitted);
}

bool VTDataTable::eventFilter(QObject *watched, QEvent *event)
{
    // A cell's new text may take another number of lines.
    if (watched == widget() && event->type() == QEvent::LayoutRequest)
        fitHeight();
    // QScrollArea follows its widget's size through this same filter, so the event has to go on to
    // it.
    return QScrollArea::eventFilter(watched, event);
}

void VTDataTable::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    fitHeight();
}
