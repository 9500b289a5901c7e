#pragma once

#include <QLabel>

// A form's error in red; with no text it takes no space at all. Screen readers see it as an alert
// named by its text.
class VTErrorText : public QLabel {
    Q_OBJECT
public:
    explicit VTErrorText(const QString &text = {}, QWidget *parent = nullptr);

    void setErrorText(const QString &text);
};
