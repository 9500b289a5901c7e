#pragma once

#include <QString>

class QWidget;

// Shows `message` in a bar at the bottom of `context`'s window once the current frame is drawn,
// replacing any bar already there. A context closed meanwhile shows nothing.
void showAlert(QWidget *context, const QString &message);

// The refusal shown when a setting of a still connected route is touched.
void showAlertCannotChangeData(QWidget *context);
