#pragma once

#include <QFont>

class QLabel;
class QString;
class QWidget;

// The measures and the text look shared by the cards of the landing screens.
namespace LandingCard {

inline constexpr int width = 445;
inline constexpr int height = 338;
// The sign-in card's height, the tallest: every landing screen keeps room for a card this tall, so
// that the logo above stays put from one screen to the next.
inline constexpr int signInHeight = 360;
inline constexpr int padding = 30;

// A wrapped dark-blue text, centred.
QLabel *text(const QString &text, int pixelSize, QFont::Weight weight, QWidget *parent);

} // namespace LandingCard
