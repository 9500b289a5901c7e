#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <stdexcept>

// A message for the user's mail program to open, ready to be completed and sent.
struct Email {
    QString subject;
    QStringList recipients;
    QString body;
    // Full paths of the files to attach.
    QStringList attachmentPaths;
};

// No mail program could be started, or it could not prepare the message.
class EmailComposerError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Hands a message to the desktop's mail program through its standard command, xdg-email.
class EmailComposer {
public:
    // Returns once the command has handed the message over; throws EmailComposerError when it is not
    // installed, cannot start or reports a failure.
    static QCoro::Task<> send(Email email);
};
