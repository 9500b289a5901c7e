/*
 * Filters a typed name one code point at a time, keeping the order of what remains; an empty
 * result is possible.
 */
#include "app/components/typed_name.h"

#include <QList>

namespace {

// These marks share the Unicode format category with the joiners, so they are listed by code
// point; dropping the category would drop the joiners too.
bool isDirectionMark(char32_t character)
{
    return character == 0x061C || character == 0x200E || character == 0x200F
        || (character >= 0x202A && character <= 0x202E) || (character >= 0x2066 && character <= 0x2069);
}

bool breaksTheName(char32_t character)
{
    switch (QChar::category(character)) {
    case QChar::Other_Control:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return isDirectionMark(character);
    }
}

} // namespace

QString withoutControlCharacters(const QString &typed)
{
    QString name;
    name.reserve(typed.size());
    // UTF-32 presents a surrogate pair as one character, so its category is judged whole.
    for (const char32_t character : typed.toUcs4()) {
        if (!breaksTheName(character))
            name.append(QString::fromUcs4(&character, 1));
    }
    return name;
}
