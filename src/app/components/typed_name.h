#pragma once

#include <QString>

// A name the user typed, as one line in its own direction: control characters (tabs, line breaks,
// escapes), line and paragraph separators and the marks that embed, override or isolate a direction
// of text are removed, so that the name shows as typed wherever it is listed. Joiners, which some
// scripts need, stay.
QString withoutControlCharacters(const QString &typed);
