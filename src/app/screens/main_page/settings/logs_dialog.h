#pragma once

class QWidget;
class VTModal;

// The report-a-bug dialog; the mail with the logs attached is not prepared yet, so it holds only its title.
VTModal *showReportBugDialog(QWidget *context);
