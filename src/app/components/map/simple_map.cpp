/*
 * Turns the parsed asset into paths scaled to its own width and height, and gives the same paths
 * to the painter and to the hit testing. A tap published by the detector runs through the shape
 * handler to the tap handler given at construction.
 */
#include "app/components/map/simple_map.h"

#include "app/components/map/map_attributes.h"
#include "app/components/map/simple_map_instruction.h"

namespace {

// "w" and "h" are read through their text, so a size written as text reads too.
double sizeOf(const nlohmann::ordered_json &asset, const char *key)
{
    if (!asset.is_object() || !asset.contains(key))
        throw MapFormatError(std::string("The map has no \"") + key + '"');
    const nlohmann::ordered_json &value = asset[key];
    // dump() would put quotes around a text, so a text is taken as it is. A value such as true or
    // null becomes a word here and fails the conversion below.
    const QString text
        = value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString::fromStdString(value.dump());
    bool read = false;
    const double size = text.toDouble(&read);
    if (!read)
        throw MapFormatError("Invalid double");
    return size;
}

const nlohmann::ordered_json &shapesOf(const nlohmann::ordered_json &asset)
{
    // contains() is false for anything but an object, so an asset of another type is refused here
    // too.
    if (!asset.contains("i") || !asset["i"].is_array())
        throw MapFormatError("The map has no shape list");
    return asset["i"];
}

QList<QPainterPath> pathsOf(const QList<SimpleMapInstruction> &instructions, QSizeF size)
{
    QList<QPainterPath> paths;
    paths.reserve(instructions.size());
    for (const SimpleMapInstruction &instruction : instructions)
        paths.append(instruction.path(size));
    return paths;
}

QList<SimpleMapInstruction> instructionsOf(const nlohmann::ordered_json &shapes)
{
    QList<SimpleMapInstruction> instructions;
    instructions.reserve(qsizetype(shapes.size()));
    for (const auto &shape : shapes)
        instructions.append(SimpleMapInstruction::fromJson(shape));
    return instructions;
}

} // namespace

SimpleMap::SimpleMap(const nlohmann::ordered_json &asset, QColor land, CountryBorder border, TapHandler onTap)
    : SimpleMap(
        QSizeF(sizeOf(asset, "w"), sizeOf(asset, "h")), instructionsOf(shapesOf(asset)), land, border, std::move(onTap))
{
}

// The members are initialised in the order of their declaration: m_paths has to stay ahead of
// m_painter, which is built from it.
SimpleMap::SimpleMap(
    QSizeF size, const QList<SimpleMapInstruction> &instructions, QColor land, CountryBorder border, TapHandler onTap)
    : m_size(size)
    , m_paths(pathsOf(instructions, size))
    , m_painter(m_paths, land, border)
{
    for (qsizetype index = 0; index < instructions.size(); ++index) {
        // Code and name are copied into the handler, as the instructions may be gone when a tap
        // comes.
        const auto handler
            = [onTap, code = instructions[index].code, name = instructions[index].name](const Gesture &gesture) {
                  if (onTap)
                      onTap(code, name, gesture);
              };
        // Country n gets the shape indexes 2n and 2n + 1. The search starts at the end, so a tap
        // on country 3 finds index 7, the outlined one.
        m_shapeHandler.addShape(PathShape(m_paths[index], QPen(land), TouchCanvasUtil::getGestureCallbackMap(handler)));
        m_shapeHandler.addShape(PathShape(
            m_paths[index], QPen(border.color, border.width), TouchCanvasUtil::getGestureCallbackMap(handler)));
    }
}

void SimpleMap::listenTo(CanvasTouchDetector &detector) const
{
    // The listener holds a pointer to this map, so the map must not move or go away while the
    // detector can still deliver taps.
    detector.subscribe([this](const Gesture &gesture) { m_shapeHandler.handleGestureEvent(gesture); });
}
