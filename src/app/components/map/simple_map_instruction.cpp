/*
 * Reads one shape of the asset into its name, code and drawing steps, and turns the steps into a
 * path on demand. Reading checks only the types, so a bad coordinate comes to light when path()
 * parses it. Coordinates are multiplied by the canvas size: at 1000 by 500, "m0.5,0.25" moves to
 * (500, 125).
 */
#include "app/components/map/simple_map_instruction.h"

#include "app/components/map/map_attributes.h"

#include <charconv>
#include <string_view>

namespace {

double parseDouble(std::string_view text)
{
    double value = 0;
    // from_chars ignores the locale and stops at the first character it cannot use. Comparing its
    // end with the text's end refuses "1.5x", which would otherwise read as 1.5.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        throw MapFormatError("Invalid double");
    return value;
}

// "m0.5,0.25" -> (0.5, 0.25); a point without its comma is as invalid as a bad number.
QPointF pointOf(std::string_view instruction)
{
    const std::string_view coordinates = instruction.substr(1);
    const std::size_t comma = coordinates.find(',');
    if (comma == std::string_view::npos)
        throw MapFormatError("Invalid double");
    // What follows a second comma is ignored: "l1,2,3" reads as (1, 2).
    const std::string_view second = coordinates.substr(comma + 1);
    return {parseDouble(coordinates.substr(0, comma)), parseDouble(second.substr(0, second.find(',')))};
}

QString textOf(const nlohmann::ordered_json &shape, const char *key)
{
    // The key is looked for first because operator[] on a const object requires it to exist.
    if (!shape.contains(key) || !shape[key].is_string())
        throw MapFormatError(std::string("A map shape's \"") + key + "\" is not a text");
    return QString::fromStdString(shape[key].get<std::string>());
}

} // namespace

SimpleMapInstruction SimpleMapInstruction::fromJson(const nlohmann::ordered_json &shape)
{
    if (!shape.is_object())
        throw MapFormatError("A map shape is not an object");
    if (!shape.contains("i") || !shape["i"].is_array())
        throw MapFormatError("A map shape has no instruction list");
    SimpleMapInstruction instruction;
    instruction.name = textOf(shape, "n");
    instruction.code = textOf(shape, "u");
    for (const auto &step : shape["i"]) {
        if (!step.is_string())
            throw MapFormatError("A map instruction is not a text");
        instruction.instructions.push_back(step.get<std::string>());
    }
    return instruction;
}

QPainterPath SimpleMapInstruction::path(const QSizeF &size) const
{
    QPainterPath path;
    // A hole (a country within a country) runs the other way round, so the winding rule leaves it out.
    path.setFillRule(Qt::WindingFill);
    for (const std::string &step : instructions) {
        // This step has no coordinates, so it is handled before pointOf(), which would throw for
        // it.
        if (step == "c") {
            path.closeSubpath();
            continue;
        }
        // On an empty step, substr(1) in pointOf() would throw std::out_of_range instead of a
        // MapFormatError.
        if (step.empty())
            throw MapFormatError("Invalid double");
        const QPointF point = pointOf(step);
        const QPointF scaled(point.x() * size.width(), point.y() * size.height());
        if (step.front() == 'm')
            path.moveTo(scaled);
        else if (step.front() == 'l')
            path.lineTo(scaled);
    }
    return path;
}
