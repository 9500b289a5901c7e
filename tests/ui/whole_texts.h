#pragma once

#include <QString>

class QWidget;

// Checks that every one-line text `window` shows now fits the label that draws it: a label that is
// narrower than its text and neither wraps nor elides it cuts the text off where a user reads it.
// Elided text (shortened to its room, with an ellipsis) fits by construction and passes. `state`
// names what is checked in the failures.
void expectTextsWhole(QWidget *window, const QString &state);
