#pragma once

class QWidget;
class VTModal;

// The list of the five languages with the current one marked; a choice becomes the current
// language at once and is remembered for the next start.
VTModal *showChangeLanguageDialog(QWidget *context);
