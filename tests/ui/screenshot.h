#pragma once

#include <QString>

class QWidget;

// Saves what `widget` shows, once its layout has settled, in English and in German with its window
// 600 × 720 (the size the program opens with) and 1200 × 720, as
// <screenshot dir>/<name>_<language>_<width>.png, and checks in each that every control can be
// pressed where it is drawn and that no one-line text is cut off. The window's size and language are
// restored afterwards.
void saveScreenshot(QWidget *widget, const QString &name);
