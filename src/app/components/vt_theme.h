#pragma once

#include <QColor>
#include <QRgb>

// Every colour and size of the application's look. Widgets read these instead of writing numbers.
namespace Theme {

// Colours
// The ground of cards, dialogs, menus and pages.
inline constexpr QRgb surface = 0xFFFFFF;
// Text and glyphs on a filled or dark colour.
inline constexpr QRgb onAccent = 0xFFFFFF;
// Black, only ever under an opacity: shadows, barriers, table lines, pressed looks.
inline constexpr QRgb shade = 0x000000;
// Text and glyphs on white that are not in the brand's blue.
inline constexpr QRgb plainText = 0x000000;
inline constexpr QRgb darkBlue = 0x142255;
inline constexpr QRgb gradientStart = 0x13BEE5;
inline constexpr QRgb gradientEnd = 0x287CC7;
inline constexpr QRgb accentBlue = 0x297DC8;
inline constexpr QRgb eyeShown = 0x287CC7;
inline constexpr QRgb grey = 0x828AA5;
inline constexpr QRgb eyeHidden = 0x9E9E9E;
inline constexpr QRgb activeDot = 0x13BEE5;
inline constexpr QRgb inactiveDot = 0xD9D9D9;
inline constexpr QRgb sidebarBackground = 0xF3F4F6;
inline constexpr QRgb panelBorder = 0xE3E4EB;
inline constexpr QRgb footerText = 0xCECDCD;
inline constexpr QRgb errorRed = 0xF44336;
inline constexpr QRgb offlineRed = 0xAA0000;
inline constexpr QRgb topbarStart = 0x1A2A63;
inline constexpr QRgb topbarEnd = 0x10102A;
inline constexpr QRgb menuBorder = 0x374164;
inline constexpr QRgb messageBarBackground = 0x323232;
inline constexpr QRgb messageBarAction = 0x13BEE5;
inline constexpr QRgb mapSea = 0xADD8E6;
inline constexpr QRgb mapLand = 0xF8F8FF;
inline constexpr QRgb mapBorder = 0x708090;
inline constexpr QRgb mapMarker = 0x13BEE5;
inline constexpr QRgb mapLabelBackground = 0xF8F8FF;
inline constexpr QRgb mapLabelText = 0x142255;
inline constexpr QRgb mapLabelShadow = 0x9E9E9E;
// The keyboard focus mark, on light ground and on the dark top bar.
inline constexpr QRgb focusRing = 0x142255;
inline constexpr QRgb focusRingOnDark = 0x13BEE5;
// Under the light footer text, whatever part of the background lies there.
inline constexpr QRgb footerBackdrop = 0x142255;
// Scroll bars: the handle stands out on its track, and darkens under the pointer.
inline constexpr QRgb scrollTrack = 0xF3F4F6;
inline constexpr QRgb scrollHandle = 0x828AA5;
inline constexpr QRgb scrollHandleActive = 0x142255;

inline QColor withAlpha(QRgb rgb, qreal opacity)
{
    QColor colour(rgb);
    colour.setAlphaF(float(opacity));
    return colour;
}

// Opacities
inline constexpr qreal cardBorderOpacity = 0.12;
inline constexpr qreal tableLineOpacity = 0.26;
inline constexpr qreal tableHeaderOpacity = 0.05;
inline constexpr qreal hoverOpacity = 0.07;
inline constexpr qreal buttonHoverOpacity = 0.06;
inline constexpr qreal buttonHoverOnAccentOpacity = 0.12;
inline constexpr qreal pressedOpacity = 0.08;
inline constexpr qreal barrierOpacity = 0.54;
inline constexpr qreal menuBorderOpacity = 0.25;
inline constexpr qreal footerBackdropOpacity = 0.8;
inline constexpr qreal mapGroupHaloOpacity = 0.5;
inline constexpr qreal mapLabelShadowOpacity = 0.4;
inline constexpr qreal sidebarShadowOpacity = 0.06;
// An input's label while it rests inside the empty field.
inline constexpr qreal inputLabelRestingOpacity = 0.75;

// Text sizes (pixels)
inline constexpr int buttonTextSize = 18;
inline constexpr int selectTextSize = 13;
inline constexpr int linkTextSize = 14;
inline constexpr int inputTextSize = 15;
inline constexpr int inputLabelSize = 13;
inline constexpr int errorTextSize = 15;
inline constexpr int modalTitleSize = 20;
inline constexpr int bodySmallSize = 12;
inline constexpr int bodySize = 14;
inline constexpr int navLabelSize = 10;
inline constexpr int footerSize = 15;
inline constexpr int pageTitleSize = 26;
// The label of a compact button (see compactButtonHeight).
inline constexpr int compactButtonTextSize = 14;
inline constexpr int dropdownTextSize = 12;
inline constexpr int mapLabelTextSize = 12;
inline constexpr qreal mapGroupCountSize = 18.6;

// Shapes and sizes (pixels)
inline constexpr int selectRadius = 10;
inline constexpr int selectBorder = 2;
inline constexpr int inputRadius = 5;
inline constexpr int inputPadding = 8;
inline constexpr int inputLeadIn = 10;
inline constexpr int inputHeight = 48;
// A form's or a dialog's full-width buttons.
inline constexpr int buttonHeight = 44;
// Smaller buttons: in a table row, on a card, in a page's tool row, under an editor.
inline constexpr int compactButtonHeight = 30;
// Above the outline, for the label once it floats there.
inline constexpr int inputLabelRoom = 8;
inline constexpr int inputEyeSize = 24;
inline constexpr int checkboxSize = 18;
// Room around the box inside the control, for the focus ring and a finger.
inline constexpr int checkboxMargin = 6;
inline constexpr int checkboxRadius = 2;
inline constexpr int checkboxBorder = 2;
// From the box out to the outer edge of its focus ring.
inline constexpr int checkboxRingOffset = 4;
// After the box's own margin, so that a label beside it stays clear of the ring.
inline constexpr int checkboxLabelRoom = 2;
inline constexpr int cardRadius = 12;
inline constexpr int cardBorder = 2;
inline constexpr int modalRadius = 12;
inline constexpr int modalTitleMargin = 16;
inline constexpr int dialogMaxSize = 500;
inline constexpr int selectListHeight = 381;
inline constexpr int selectListMargin = 10;
inline constexpr int selectListEndRoom = 20;
inline constexpr int selectRowPadding = 10;
inline constexpr int dialogContentWidth = 316;
inline constexpr int dialogPadding = 20;
inline constexpr int tableRadius = 12;
inline constexpr int tableCellPadding = 8;
inline constexpr qreal tableLine = 0.5;
inline constexpr int buttonIconGap = 5;
// A button's trailing icon, to the size of its text.
inline constexpr qreal buttonIconScale = 1.2;
inline constexpr int primaryPaddingH = 16;
inline constexpr int selectPaddingH = 12;
inline constexpr int secondaryPaddingH = 8;
inline constexpr int secondaryPaddingV = 4;
inline constexpr int defaultIconSize = 25;
// Around an icon button's glyph, for its focus ring.
inline constexpr int iconButtonRingRoom = 3;
inline constexpr int sidebarWidth = 77;
inline constexpr int sidebarTopGap = 20;
inline constexpr int sidebarShadowWidth = 6;
inline constexpr int topbarPadding = 15;
inline constexpr int topbarEdgeGap = 10;
inline constexpr int topbarButtonGap = 20;
inline constexpr int topbarLogoWidth = 139;
inline constexpr int topbarPlanPadding = 4;
inline constexpr int topbarAccountHeight = 40;
inline constexpr int topbarAccountRadius = 32;
inline constexpr int topbarAccountPaddingLeft = 14;
inline constexpr int topbarAccountPaddingRight = 16;
inline constexpr int topbarAccountIconSize = 22;
inline constexpr int topbarAccountIconGap = 8;
inline constexpr int menuWidth = 220;
inline constexpr int menuRadius = 16;
inline constexpr int menuBorderWidth = 2;
inline constexpr int menuPaddingV = 8;
inline constexpr int menuEntryHeight = 48;
inline constexpr int menuIconSize = 18;
inline constexpr int menuIconGap = 5;
// Where the account menu opens: this far in from the bar's right end and down from its bottom.
inline constexpr int menuAnchorInset = 20;
inline constexpr int menuAnchorDrop = 5;
inline constexpr int refreshMenuGap = 6;
inline constexpr int navItemWidth = 62;
inline constexpr int navItemHeight = 65;
inline constexpr int navIconSize = 30;
inline constexpr int navIconGap = 2;
inline constexpr int navBarWidth = 2;
inline constexpr int navBarHeight = 42;
inline constexpr int navBadgeSize = 10;
// Around a mode's page content: its sides, its end and above its title.
inline constexpr int pageMargin = 40;
inline constexpr int pageTitleGap = 20;
// While a page waits for its first data.
inline constexpr int pageLoadingIconSize = 50;
// While the application starts, on the landing picture.
inline constexpr int landingLoadingIconSize = 36;
inline constexpr int leftPanelWidth = 380;
inline constexpr int leftPanelBorder = 2;
inline constexpr int footerBottom = 35;
inline constexpr int footerBandPaddingH = 16;
inline constexpr int footerBandPaddingV = 4;
// Around the footer's link, for its focus ring; it counts towards the band's own padding.
inline constexpr int footerLinkPaddingH = 4;
inline constexpr int footerLinkPaddingV = 2;
inline constexpr int messageBarMargin = 12;
inline constexpr int messageBarRadius = 4;
inline constexpr int messageBarPaddingLeft = 16;
inline constexpr int messageBarPaddingRight = 12;
inline constexpr int messageBarPaddingV = 8;
inline constexpr int messageBarActionHeight = 32;
inline constexpr int dropdownArrowSize = 18;
inline constexpr int dropdownArrowSpace = 4;
inline constexpr int dropdownListMaxHeight = 150;
inline constexpr int scrollBarThickness = 10;
// Between the handle and the track's edges.
inline constexpr int scrollHandleInset = 2;
inline constexpr int scrollHandleMinLength = 32;
// World map, in logical pixels except the border, which is in map units and so scales with the zoom.
inline constexpr qreal mapBorderWidth = 0.2;
inline constexpr qreal mapPointRadius = 7.5;
inline constexpr qreal mapGroupRadius = 20;
inline constexpr qreal mapGroupInnerRadius = 14;
inline constexpr qreal mapGroupingDistance = 17;
inline constexpr qreal mapLabelRadius = 10;
inline constexpr qreal mapLabelPaddingH = 5;
inline constexpr qreal mapLabelShadowOffset = 3;
inline constexpr qreal mapLabelShadowBlur = 4;
inline constexpr qreal mapLabelShadowSpread = 1;
inline constexpr qreal focusRingWidth = 2;
inline constexpr int focusRingRadius = 8;
// For a ring around text or a small square control.
inline constexpr int focusRingSmallRadius = 4;

// Timing (milliseconds)
inline constexpr int loadingTurnMs = 2000;
inline constexpr int hoverFadeMs = 50;
inline constexpr int messageBarMs = 4000;

} // namespace Theme
