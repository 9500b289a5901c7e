#pragma once

class QWidget;
class VTModal;

// The application settings dialog; its choices are not offered yet, so it holds only its title.
VTModal *showSettingsDialog(QWidget *context);
