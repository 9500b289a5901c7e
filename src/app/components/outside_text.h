#pragma once

#include <QString>

class QLabel;

// Texts that come from the daemon or the platform (a user name, a plan, an error message) are
// shown, never interpreted: no label may read them as rich text (which could load local images),
// and none lays out more of them than fits a window, so a hostile text of a megabyte costs no more
// than a short one.

// `text` cut to at most `maxCharacters`, an ellipsis marking the cut; a character is never split.
QString boundedOutsideText(const QString &text, qsizetype maxCharacters = 1000);

// `text` with at most `maxLines` lines, each cut to at most `maxLineCharacters` as above; an ellipsis
// line marks lines left out.
QString boundedOutsideLines(const QString &text, qsizetype maxLines, qsizetype maxLineCharacters);

// Shows `text` in `label` as plain text, bounded.
void showOutsideText(QLabel *label, const QString &text);

// A tooltip that shows `text` literally, bounded.
QString outsideTextToolTip(const QString &text);
