#pragma once

class QAbstractScrollArea;

// Gives both of `area`'s scroll bars the application's look: a slim grey track and a dark handle
// that stands out on it, without arrow buttons.
void styleScrollBars(QAbstractScrollArea *area);
