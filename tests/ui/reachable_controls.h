#pragma once

#include <QString>

class QWidget;

// Checks that every enabled button, check box, field and link that `window` offers now can be
// pressed where it is drawn: the window's hit test finds it at its own centre (once scrolled into
// view, when it sits in a scroll area), and it has an accessible name. While a dialog or the
// account menu is open, only its controls count. `state` names what is checked in the failures.
void expectControlsReachable(QWidget *window, const QString &state);
