#pragma once

#include <QCoro/QCoroTask>
#include <QDate>
#include <QPointer>
#include <QString>

class QWidget;
class VTModal;

// Explains the report by e-mail; "Send Email" closes it and prepares the report.
VTModal *showReportBugDialog(QWidget *context);

// Opens the user's mail program with a report to the support mailbox, `today`'s log files attached.
// Prepares nothing when there is no log file of the day; tells the user in `context`'s window, if it
// is still there, when no mail program could take the report.
QCoro::Task<> shareLogFile(QPointer<QWidget> context, QDate today = QDate::currentDate());

// The report's body, naming the client's version `versionTag`, in the current language.
QString reportBody(const QString &versionTag);
