#include "app/components/outside_text.h"

#include <QLabel>
#include <QStringList>

QString boundedOutsideText(const QString &text, qsizetype maxCharacters)
{
    if (text.size() <= maxCharacters)
        return text;
    qsizetype cut = maxCharacters - 1;
    if (text.at(cut - 1).isHighSurrogate())
        --cut;
    return text.left(cut) + QChar(0x2026);
}

QString boundedOutsideLines(const QString &text, qsizetype maxLines, qsizetype maxLineCharacters)
{
    // Only the lines that can be kept are looked at, however many the text has.
    QStringList lines;
    for (const QStringView line : QStringView(text).tokenize(u'\n')) {
        if (lines.size() == maxLines) {
            lines.append(QString(QChar(0x2026)));
            break;
        }
        lines.append(boundedOutsideText(line.left(maxLineCharacters + 1).toString(), maxLineCharacters));
    }
    return lines.join(QLatin1Char('\n'));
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
