#include "app/components/vt_data_table.h"

#include "app/components/outside_text.h"
#include "app/components/vt_fonts.h"
#include "app/components/vt_theme.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace {

// The grid, ruled along the cell edges its layout reports.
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
            const QRect header = m_grid->cellRect(0, 0);
            painter.save();
            painter.setClipPath(shape);
            painter.fillRect(
                QRectF(0, 0, width(), header.bottom() + 1), Theme::withAlpha(Theme::shade, Theme::tableHeaderOpacity));
            painter.restore();
        }
        const QPen line(Theme::withAlpha(Theme::shade, Theme::tableLineOpacity), Theme::tableLine);
        painter.setPen(line);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(shape);
        for (int row = 1; row < m_grid->rowCount(); ++row) {
            const qreal y = m_grid->cellRect(row, 0).top();
            painter.drawLine(QPointF(0, y), QPointF(width(), y));
        }
        for (int column = 1; column < m_grid->columnCount(); ++column) {
            const qreal x = m_grid->cellRect(0, column).left();
            painter.drawLine(QPointF(x, 0), QPointF(x, height()));
        }
    }

private:
    QGridLayout *m_grid;
};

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
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setAccessibleName(QStringLiteral("table"));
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
    const QList<QList<VTTableCell>> all = QList<QList<VTTableCell>> {headers} + rows;
    for (int row = 0; row < all.size(); ++row) {
        for (int index = 0; index < all[row].size(); ++index) {
            const VTColumnWidth width = columnWidths.value(index, VTColumnWidth::share());
            grid->grid()->addWidget(cellWidget(all[row][index], width, grid), row, index);
            grid->grid()->setColumnStretch(index, width.kind() == VTColumnWidth::Kind::share ? 1 : 0);
        }
    }
    setWidget(sheet);
}
