#pragma once

#include <QString>

#include <stdexcept>

// A navigation that was refused; its message is shown to the user as it is.
class NavigateError : public std::runtime_error {
public:
    explicit NavigateError(const QString &text)
        : std::runtime_error(text.toStdString())
        , message(text)
    {
    }

    QString message;
};
