#pragma once

#include <QFont>
#include <QRawFont>

// The text face of the application and the icon face whose glyphs are reached by code point.
namespace VTFonts {

// Starts reading the system's font configuration on another thread, so that the first screen's
// texts find it ready instead of waiting for it. Text set meanwhile waits only for what remains.
void preload();

QFont text(int pixelSize, QFont::Weight weight = QFont::Normal);
// Read straight from the icon font's file: asking the font configuration by name may pick a
// compressed web copy of the same face, which costs a slow first load.
QRawFont icons(int pixelSize);

} // namespace VTFonts
