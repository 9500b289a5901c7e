#pragma once

#include <QByteArray>
#include <QString>

class Scenario;

// Sends one control command to the control socket at `path` and prints the answer on standard
// output. Returns the program's exit code: 0 for an "ok" answer, 1 otherwise.
int sendControlCommand(const QString &path, const QByteArray &command);

// Prints the accounts of `scenario` and how each signs in, for a person trying the client.
void printAccounts(const Scenario &scenario);
