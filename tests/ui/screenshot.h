#pragma once

#include <QString>

class QWidget;

// Saves what `widget` shows as <screenshot dir>/<name>.png, after pending layout and paint work.
void saveScreenshot(QWidget *widget, const QString &name);
