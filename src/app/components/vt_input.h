#pragma once

#include <QWidget>

class QLineEdit;
class QValidator;
class VTIconButton;

enum class VTInputType { text, password, number, multiRoute };

// An outlined text field with a label that floats onto the outline once the field has focus or text.
// A password field hides its text until its eye button is pressed; the eye is named for what it does.
class VTInput : public QWidget {
    Q_OBJECT
public:
    VTInput(VTInputType type, const QString &label, QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    QString label() const { return m_label; }
    void setLabel(const QString &label);
    // An example of what to type, shown in the empty field while it has the focus (the label rests
    // there otherwise).
    void setPlaceholder(const QString &placeholder);
    // Decides which characters may be typed; the input owns nothing it is given.
    void setInputFilter(const QValidator *filter);
    bool isTextHidden() const { return m_hidden; }
    void toggleTextHidden();
    QLineEdit *field() const { return m_field; }

signals:
    void textEdited(const QString &text);
    void submitted();

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyHidden();
    void showPlaceholderWhileFocused();
    bool labelFloats() const;
    QFont labelFont() const;

    VTInputType m_type;
    QString m_label;
    QString m_placeholder;
    bool m_hidden;
    QLineEdit *m_field;
    VTIconButton *m_eye = nullptr;
};
