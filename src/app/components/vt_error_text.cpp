#include "app/components/vt_error_text.h"

#include "app/components/outside_text.h"
#include "app/components/vt_fonts.h"
#include "app/components/vt_theme.h"

VTErrorText::VTErrorText(const QString &text, QWidget *parent)
    : QLabel(parent)
{
    setFont(VTFonts::text(Theme::errorTextSize, QFont::Bold));
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, QColor(Theme::errorRed));
    setPalette(palette);
    setWordWrap(true);
    setAccessibleName(QStringLiteral("error"));
    setErrorText(text);
}

void VTErrorText::setErrorText(const QString &text)
{
    showOutsideText(this, text);
    setAccessibleDescription(this->text());
    setVisible(!text.isEmpty());
}
