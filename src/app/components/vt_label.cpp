#include "app/components/vt_label.h"

#include "app/components/vt_fonts.h"

VTLabel::VTLabel(const QString &text, int size, QFont::Weight weight, QColor colour, QWidget *parent)
    : QLabel(text, parent)
{
    // Many texts come from outside (names, addresses) and must never be read as markup.
    setTextFormat(Qt::PlainText);
    setFont(VTFonts::text(size, weight));
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, colour);
    setPalette(palette);
}

void VTLabel::setSelectable()
{
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::IBeamCursor);
}
