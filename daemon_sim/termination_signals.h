#pragma once

class QCoreApplication;

// Makes SIGINT and SIGTERM quit the event loop in an orderly way, so the sockets' files are removed.
void quitOnTerminationSignals(QCoreApplication &app);
