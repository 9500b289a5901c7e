#pragma once

#include <QFont>

// The text face of the application and the icon face whose glyphs are reached by code point.
namespace VTFonts {

// Makes both faces available, loading them from the system font directory when the font
// configuration does not already know them. Safe to call often.
void ensureLoaded();

QFont text(int pixelSize, QFont::Weight weight = QFont::Normal);
QFont icons(int pixelSize);

} // namespace VTFonts
