/*
 * Makes the label used for texts on the landing cards, giving them one font source, colour and
 * alignment.
 */
#include "app/screens/auth/landing_card.h"

#include "app/components/outside_text.h"
#include "app/components/vt_fonts.h"
#include "app/components/vt_theme.h"

#include <QLabel>

namespace LandingCard {

QLabel *text(const QString &text, int pixelSize, QFont::Weight weight, QWidget *parent)
{
    auto *label = new QLabel(parent);
    // The version texts are the daemon's: shown, never read as markup.
    showOutsideText(label, text);
    label->setFont(VTFonts::text(pixelSize, weight));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    // Changes a copy of the label's own palette, so its other colours stay; WindowText is what a
    // QLabel draws with.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(Theme::darkBlue));
    label->setPalette(palette);
    return label;
}

} // namespace LandingCard
