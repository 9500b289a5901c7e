#include "app/components/outside_text.h"

#include <QLabel>

QString boundedOutsideText(const QString &text, qsizetype maxCharacters)
{
    if (text.size() <= maxCharacters)
        return text;
    qsizetype cut = maxCharacters - 1;
    if (text.at(cut - 1).isHighSurrogate())
        --cut;
    return text.left(cut) + QChar(0x2026);
}

void showOutsideText(QLabel *label, const QString &text)
{
    label->setTextFormat(Qt::PlainText);
    label->setText(boundedOutsideText(text));
}

QString outsideTextToolTip(const QString &text)
{
    // Tooltips guess the format too; escaped inside a paragraph, the text shows as it is.
    return text.isEmpty() ? QString() : QStringLiteral("<p>") + boundedOutsideText(text).toHtmlEscaped() + "</p>";
}
