#pragma once

#include <QPainterPath>
#include <QSizeF>
#include <QString>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

// One shape of the world map asset: a country's code and the instructions that draw its outline.
struct SimpleMapInstruction {
    // Throws MapFormatError unless "i" is an array of texts and "u" and "n" are texts.
    static SimpleMapInstruction fromJson(const nlohmann::ordered_json &shape);

    // The outline on a canvas of `size`, in the fill rule the hit test follows. Throws
    // MapFormatError("Invalid double") for a coordinate that is not a number.
    QPainterPath path(const QSizeF &size) const;

    QString name;
    QString code;
    std::vector<std::string> instructions;
};
