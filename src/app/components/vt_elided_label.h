#pragma once

#include <QLabel>

// One line of text from outside, shown as plain text and elided to the space it has, with the
// whole text in its tooltip. Only a bounded start of the text is ever measured or laid out.
class VTElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit VTElidedLabel(QWidget *parent = nullptr);

    void setFullText(const QString &text);
    const QString &fullText() const { return m_fullText; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void elide();

    QString m_fullText;
    QString m_shownText; // the bounded start that is measured
};
