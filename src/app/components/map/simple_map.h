#pragma once

#include "app/components/map/simple_map_instruction.h"
#include "app/components/map/simple_map_painter.h"
#include "app/components/map/touch_canvas.h"

#include <QSizeF>
#include <QString>

#include <nlohmann/json.hpp>

#include <functional>

// The country map of the world map asset: its shapes read once at the map's base size, drawn by
// SimpleMapPainter and registered for hit testing, each twice (filled, then outlined) in the
// asset's order so that later countries lie on top.
class SimpleMap {
public:
    using TapHandler = std::function<void(const QString &code, const QString &name, const Gesture &gesture)>;

    // Throws MapFormatError when the asset cannot be read.
    SimpleMap(const nlohmann::ordered_json &asset, QColor land, CountryBorder border, TapHandler onTap);

    QSizeF size() const { return m_size; }
    const ShapeHandler &shapeHandler() const { return m_shapeHandler; }
    // From now on, the detector's taps go to the shape under them.
    void listenTo(CanvasTouchDetector &detector) const;
    // Draws in map units what lies in `visible`.
    void paint(QPainter &painter, const QRectF &visible) const { m_painter.paint(painter, visible); }

private:
    SimpleMap(QSizeF size, const QList<SimpleMapInstruction> &instructions, QColor land, CountryBorder border,
        TapHandler onTap);

    QSizeF m_size;
    QList<QPainterPath> m_paths;
    SimpleMapPainter m_painter;
    ShapeHandler m_shapeHandler;
};
