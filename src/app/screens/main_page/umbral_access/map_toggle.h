#pragma once

class QWidget;

// Whether `context`'s window is wide enough to show the map beside the personal route panel.
bool screenBigEnoughForMap(const QWidget *context);
// Narrows `context`'s window to hide the map, or widens it to show the map.
void toggleMap(QWidget *context);
