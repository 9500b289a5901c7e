/*
 * Checks the shared controls one by one: buttons, error text, data table, inputs, check box,
 * loading icon, hover container and side bar. Most tests put a control into the fixture's shown
 * window, act on it with real clicks, keys or events and then read its state, its signals or the
 * pixels of a grab. Where a control must change in place, the tests compare child pointers before
 * and after. Animated values are awaited instead of read at once.
 */
#include "app/components/hover_container.h"
#include "app/components/nav_item_button.h"
#include "app/components/vt_button.h"
#include "app/components/vt_checkbox.h"
#include "app/components/vt_data_table.h"
#include "app/components/vt_error_text.h"
#include "app/components/vt_fonts.h"
#include "app/components/vt_input.h"
#include "app/components/vt_loading_icon.h"
#include "app/components/vt_sidebar.h"
#include "app/components/vt_theme.h"
#include "support/click_at.h"
#include "support/run_task.h"

#include <QAccessible>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A shown white host the controls under test live in.
struct Host : testing::Test {
    QWidget window;
    QVBoxLayout *column = new QVBoxLayout(&window);

    // The layout hands the widget to the window, which deletes it at the end of the test. It can
    // be called several times in a test; each widget goes below the last.
    template <typename W> W *add(W *widget)
    {
        column->addWidget(widget);
        window.resize(400, 300);
        window.show();
        return widget;
    }
};

using Components = Host;

TEST_F(Components, LoadingPrimaryButtonShowsLabelGapAndTurningIconAndIgnoresClicks)
{
    auto *button = add(new VTButton(QStringLiteral("Login"), VTButtonType::primary));
    button->setFixedHeight(44);
    button->setLoading(true);
    QSignalSpy clicks(button, &QAbstractButton::clicked);
    QTest::qWait(20);

    auto *icon = button->findChild<VTLoadingIcon *>();
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(icon->isTurning());
    EXPECT_EQ(button->layout()->spacing(), Theme::buttonIconGap);
    // The icon scales with the text: at a text size of 14, for example, 16.8 rounds to a width of
    // 17.
    EXPECT_EQ(icon->width(), qRound(Theme::buttonTextSize * 1.2));
    clickAt(button);
    EXPECT_EQ(clicks.count(), 0);

    // The same click counts once loading is over, which shows that the earlier one did reach the
    // button and was refused.
    button->setLoading(false);
    clickAt(button);
    EXPECT_EQ(clicks.count(), 1);
}

// A screen sets a button over and over; what the user is doing with it must survive each setter.
TEST_F(Components, ButtonSettersChangeItsChildrenInPlaceAndKeepFocusHoverAndName)
{
    auto *button = add(new VTButton(QStringLiteral("Login"), VTButtonType::primary));
    button->setFixedSize(240, 44);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    button->setFocus(Qt::TabFocusReason);
    // The event is sent straight to the button, so the hover does not depend on where the real
    // pointer is.
    QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), button->mapToGlobal(QPointF(10, 10)));
    QApplication::sendEvent(button, &enter);
    // Taken with both focus and hover in place; the picture at the end has to match it exactly.
    const QImage hovered = button->grab().toImage();
    const QList<QWidget *> children = button->findChildren<QWidget *>();

    // Five pairs of a change and its undoing. The button must therefore end as it began, with the
    // label "Login", centred text, no trailing icon and no loading, or the final comparison could
    // not hold.
    const std::function<void()> setters[] = {
        [&] { button->setLabel(QStringLiteral("Anmelden")); },
        [&] { button->setLabel(QStringLiteral("Login")); },
        [&] { button->setTrailingIcon(MaterialIcon::send); },
        [&] { button->setTrailingIcon(std::nullopt); },
        [&] { button->setTextStyle({.size = Theme::bodySize, .colour = {}, .weight = {}}); },
        [&] { button->setTextStyle({}); },
        [&] { button->setTextAlignment(Qt::AlignLeft); },
        [&] { button->setTextAlignment(Qt::AlignCenter); },
        [&] { button->setLoading(true); },
        [&] { button->setLoading(false); },
    };
    for (const auto &set : setters)
        set();
    QApplication::processEvents();
    // Compares pointers, so a child deleted and made again fails even if it looks the same.
    EXPECT_EQ(button->findChildren<QWidget *>(), children);
    EXPECT_EQ(QApplication::focusWidget(), button);
    EXPECT_EQ(button->accessibleName(), QStringLiteral("Login"));
    EXPECT_EQ(button->grab().toImage(), hovered);
}

// A press while the button works, from the mouse or the keys, does nothing; the focus stays for what follows.
TEST_F(Components, LoadingButtonKeepsTheFocusButTakesNoPress)
{
    auto *button = add(new VTButton(QStringLiteral("Login"), VTButtonType::primary));
    button->setFixedSize(240, 44);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    button->setFocus(Qt::TabFocusReason);
    QSignalSpy clicks(button, &QAbstractButton::clicked);
    button->setLoading(true);
    EXPECT_EQ(QApplication::focusWidget(), button);
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space})
        QTest::keyClick(button, key);
    clickAt(button);
    EXPECT_EQ(clicks.count(), 0);
    // The focus never left the button, so Return works again at once and gives the only click
    // counted.
    button->setLoading(false);
    QTest::keyClick(button, Qt::Key_Return);
    EXPECT_EQ(clicks.count(), 1);
}

TEST_F(Components, BusySecondaryButtonIsFilledGreyWithWhiteText)
{
    auto *button = add(new VTButton(QStringLiteral("Cancel"), VTButtonType::secondary));
    button->setFixedSize(200, 44);
    EXPECT_EQ(button->textColour(), QColor(Theme::darkBlue));
    button->setButtonDisabled(true);
    EXPECT_EQ(button->textColour(), QColor(Qt::white));
    const QImage image = button->grab().toImage();
    // The point lies halfway across and 3 pixels below the top edge, above the line of text, so it
    // shows the fill and not a letter.
    EXPECT_EQ(image.pixelColor(100, 3).rgb(), QColor(Theme::grey).rgb());
    QSignalSpy clicks(button, &QAbstractButton::clicked);
    clickAt(button);
    EXPECT_EQ(clicks.count(), 0);
}

TEST_F(Components, PrimaryButtonRunsFromGradientStartToEnd)
{
    auto *button = add(new VTButton(QStringLiteral("Go"), VTButtonType::primary));
    button->setFixedSize(300, 44);
    const QImage image = button->grab().toImage();
    // Both points lie 24 pixels in from their edge, as 300 - 24 is 276. An even gradient has moved
    // 24/300 or 8% by then, so the tolerance of 12 leaves room for ends that differ by up to about
    // 150 in a channel.
    const QColor left = image.pixelColor(24, 3);
    const QColor right = image.pixelColor(276, 3);
    const QColor start(Theme::gradientStart);
    const QColor end(Theme::gradientEnd);
    EXPECT_NEAR(left.green(), start.green(), 12);
    EXPECT_NEAR(right.green(), end.green(), 12);
    EXPECT_NEAR(right.red(), end.red(), 12);
}

// Counts the pixels of `image` within a small distance of `colour`.
int pixelsNear(const QImage &image, QColor colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // The distance is the sum of the three channel differences, and the comparison adds 1
            // or 0 to the count. Differences of 10, 15 and 14 sum to 39 and count; 10, 15 and 15
            // reach 40 and do not.
            count += qAbs(pixel.red() - colour.red()) + qAbs(pixel.green() - colour.green())
                    + qAbs(pixel.blue() - colour.blue())
                < 40;
        }
    return count;
}

TEST_F(Components, ButtonLabelsAreDrawnInTheirTypesColour)
{
    auto *link = add(new VTButton(QStringLiteral("Forgot your password?"), VTButtonType::link));
    link->setFixedHeight(24);
    auto *primary = add(new VTButton(QStringLiteral("Login"), VTButtonType::primary));
    primary->setFixedSize(200, 44);
    QApplication::processEvents();
    // Smoothed letter edges mix with the background, so a lower bound is used instead of an exact
    // count. No pixel near black means that the label is not drawn in a black default colour.
    EXPECT_GT(pixelsNear(link->grab().toImage(), QColor(Theme::accentBlue)), 50);
    EXPECT_EQ(pixelsNear(link->grab().toImage(), Qt::black), 0);
    EXPECT_GT(pixelsNear(primary->grab().toImage(), Qt::white), 50);
}

TEST_F(Components, EmptyErrorTextTakesNoSpace)
{
    auto *error = add(new VTErrorText);
    EXPECT_TRUE(error->isHidden());
    // A hidden widget may still report a height; multiplied by its visibility it counts as 0.
    EXPECT_EQ(error->height() * error->isVisible(), 0);
    // Setting the text is enough to show or hide the widget; no separate call is made for it.
    error->setErrorText(QStringLiteral("Incorrect email or password."));
    EXPECT_TRUE(error->isVisible());
    error->setErrorText({});
    EXPECT_TRUE(error->isHidden());
}

// A screen reader hears the error itself, as an alert, not a generic label.
TEST_F(Components, ErrorTextIsAnAlertNamedByItsText)
{
    auto *error = add(new VTErrorText);
    error->setErrorText(QStringLiteral("Incorrect email or password."));
    // Asks through Qt's accessibility layer, the way assistive tools reach a widget.
    QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(error);
    ASSERT_NE(spoken, nullptr);
    EXPECT_EQ(spoken->role(), QAccessible::AlertMessage);
    EXPECT_EQ(spoken->text(QAccessible::Name), QStringLiteral("Incorrect email or password."));
}

TEST_F(Components, DataTableWithoutRowsOrHeadersShowsNothing)
{
    const QList<VTTableCell> headers {QStringLiteral("Name"), QStringLiteral("Port")};
    // Built on the stack and never shown, as emptiness and content are settled by the constructor.
    VTDataTable noRows(headers, {});
    VTDataTable noHeaders({}, {{QStringLiteral("Lab"), QVariant(443)}});
    VTDataTable full(headers, {{QStringLiteral("Lab"), QVariant(443)}});
    EXPECT_TRUE(noRows.isEmpty());
    // A maximum size of zero keeps a layout from giving the empty table any room.
    EXPECT_EQ(noRows.maximumSize(), QSize(0, 0));
    EXPECT_TRUE(noHeaders.isEmpty());
    EXPECT_FALSE(full.isEmpty());
    QStringList texts;
    for (const QLabel *label : full.findChildren<QLabel *>())
        texts << label->text();
    // The labels come in the order they were made, headers first and then the row, and the number
    // 443 is shown as plain text.
    EXPECT_EQ(texts,
        (QStringList {QStringLiteral("Name"), QStringLiteral("Port"), QStringLiteral("Lab"), QStringLiteral("443")}));
}

TEST_F(Components, DataTableColumnsAreFixedAsWideAsContentOrShareTheRest)
{
    const QString longText = QStringLiteral("a cell far wider than its column");
    const QString idText = QStringLiteral("route-0001-0002-0003");
    // Column 0 has a fixed width and column 1 follows its content. Columns 2 and 3 are not listed,
    // so they share what is left, whatever the length of their texts.
    auto *table = add(
        new VTDataTable({QStringLiteral("Fixed"), QStringLiteral("Id"), QStringLiteral("A"), QStringLiteral("Shared")},
            {{longText, idText, QStringLiteral("x"), QStringLiteral("a rather longer shared text")}},
            {{0, VTColumnWidth::fixed(40)}, {1, VTColumnWidth::content()}}));
    window.resize(900, 300);
    QTest::qWait(20);

    // A label's parent is its cell, so the cell's geometry gives the column width. A text that is
    // not found gives an empty rectangle, whose width of 0 fails the checks on fixed widths.
    const auto cellOf = [table](const QString &text) {
        for (const QLabel *label : table->findChildren<QLabel *>()) {
            if (label->text() == text)
                return label->parentWidget()->geometry();
        }
        return QRect();
    };
    EXPECT_EQ(cellOf(longText).width(), 40);
    EXPECT_EQ(cellOf(QStringLiteral("Fixed")).width(), 40);
    const int idWidth = cellOf(idText).width();
    EXPECT_EQ(idWidth, cellOf(QStringLiteral("Id")).width());
    // An upper bound of the text's own width plus 40, so a column that took a share of the spare
    // room as well would fail.
    EXPECT_LE(idWidth, QFontMetrics(VTFonts::text(Theme::bodySmallSize)).horizontalAdvance(idText) + 40);
    // Equal but for the odd pixel of an odd rest.
    const int shared = cellOf(QStringLiteral("A")).width();
    const int sharedToo = cellOf(QStringLiteral("Shared")).width();
    EXPECT_NEAR(shared, sharedToo, 1);
    // The four columns fill the view exactly. If it were 881 wide and the id column 180, the rest
    // of 661 would be split into 330 and 331.
    EXPECT_EQ(40 + idWidth + shared + sharedToo, table->viewport()->width());
}

TEST_F(Components, DataTableRowsKeepTheHeightOfTheirContentWhateverRoomTheyAreGiven)
{
    // The cell is 300 wide in a window of 260, which forces sideways scrolling. The table is laid
    // out by hand because add() gives no stretch and sets its own window size.
    auto *tall = new QWidget;
    tall->setFixedSize(300, 100);
    auto *table = new VTDataTable({QStringLiteral("Name"), QStringLiteral("Actions")}, {{QStringLiteral("web"), tall}});
    // A page gives its table all the room there is.
    column->addWidget(table, 1);
    column->addStretch();
    window.resize(260, 720);
    window.show();
    QTest::qWait(20);

    const QRect header = table->findChild<QLabel *>()->parentWidget()->geometry();
    const QRect row = tall->parentWidget()->geometry();
    // The content plus the padding above and below it: a padding of 8 would make 116.
    EXPECT_EQ(row.height(), 100 + 2 * Theme::tableCellPadding);
    // QRect::bottom() is the last row of pixels inside the rectangle, so the next free one is one
    // further. A header 30 high at the top ends at 29, and the row starts at 30.
    EXPECT_EQ(row.top(), header.bottom() + 1);
    // Too wide for its place: it scrolls sideways, with the bar right under the last row.
    ASSERT_TRUE(table->horizontalScrollBar()->isVisible());
    EXPECT_EQ(table->height(), row.bottom() + 1 + table->horizontalScrollBar()->height());
    EXPECT_EQ(table->horizontalScrollBar()->mapTo(table, QPoint(0, 0)).y(), row.bottom() + 1);

    // Now there is room for the full width: the bar goes, the row keeps its height and the table
    // ends right below it, though the window is still 720 high.
    window.resize(1200, 720);
    QTest::qWait(20);
    EXPECT_FALSE(table->horizontalScrollBar()->isVisible());
    EXPECT_EQ(tall->parentWidget()->height(), 100 + 2 * Theme::tableCellPadding);
    EXPECT_EQ(table->height(), tall->parentWidget()->geometry().bottom() + 1);
}

TEST_F(Components, PasswordInputHidesEachCharacterUntilTheEyeIsPressed)
{
    auto *input = add(new VTInput(VTInputType::password, QStringLiteral("Password")));
    QTest::keyClicks(input->field(), QStringLiteral("a b "));
    EXPECT_EQ(input->text(), QStringLiteral("a b "));
    // Four characters were typed, the two spaces included, so four bullets are expected.
    EXPECT_EQ(input->field()->displayText(), QString(4, QChar(0x2022)));

    // The eye is found by its accessible name, which changes when it is pressed. The pointer is
    // kept because a second search for the same name would find nothing then.
    QWidget *eyeButton = nullptr;
    for (QWidget *child : input->findChildren<QWidget *>())
        if (child->accessibleName() == QStringLiteral("Show password"))
            eyeButton = child;
    ASSERT_NE(eyeButton, nullptr);
    clickAt(eyeButton);
    EXPECT_FALSE(input->isTextHidden());
    EXPECT_EQ(input->field()->displayText(), QStringLiteral("a b "));
    EXPECT_EQ(eyeButton->accessibleName(), QStringLiteral("Hide password"));
    clickAt(eyeButton);
    EXPECT_TRUE(input->isTextHidden());
}

TEST_F(Components, InputSubmitsOnEnterAndTextInputsShowTextPlainly)
{
    auto *input = add(new VTInput(VTInputType::text, QStringLiteral("Your email")));
    QSignalSpy submitted(input, &VTInput::submitted);
    QTest::keyClicks(input->field(), QStringLiteral("me@x.example"));
    QTest::keyClick(input->field(), Qt::Key_Return);
    // One signal for the Return key and none for the characters typed before it.
    EXPECT_EQ(submitted.count(), 1);
    EXPECT_EQ(input->field()->displayText(), QStringLiteral("me@x.example"));
}

// Presses a check box the way a user does it.
struct CheckboxPress {
    const char *way;
    std::function<void(VTCheckbox *)> press;
};

void toggleAsAScreenReaderDoes(VTCheckbox *box)
{
    QAccessibleActionInterface *actions = QAccessible::queryAccessibleInterface(box)->actionInterface();
    ASSERT_NE(actions, nullptr);
    // A disabled box need not offer the action, so the offer is checked only for an enabled one.
    // The action is sent in both cases, so that the test can see a disabled box ignore it.
    if (box->isEnabled()) {
        ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::toggleAction()));
    }
    actions->doAction(QAccessibleActionInterface::toggleAction());
}

// Whichever way the user flips the box, the screen hears of it once; what the screen sets is never
// reported back.
TEST_F(Components, CheckboxReportsEveryWayOfPressingItAndTakesOverLaterValues)
{
    const CheckboxPress ways[] = {
        {"mouse", [](VTCheckbox *box) { clickAt(box); }},
        {"space", [](VTCheckbox *box) { QTest::keyClick(box, Qt::Key_Space); }},
        {"screen reader", toggleAsAScreenReaderDoes},
    };
    for (const CheckboxPress &way : ways) {
        // Adds the way of pressing to failure messages, which would otherwise look alike for all
        // three rounds.
        SCOPED_TRACE(way.way);
        auto *box = add(new VTCheckbox(false));
        QSignalSpy changes(box, &VTCheckbox::valueChanged);
        // The first press must report true and the second false, with one signal each.
        way.press(box);
        ASSERT_EQ(changes.count(), 1);
        EXPECT_TRUE(changes.at(0).at(0).toBool());
        EXPECT_TRUE(box->value());
        way.press(box);
        ASSERT_EQ(changes.count(), 2);
        EXPECT_FALSE(changes.at(1).at(0).toBool());

        // The screen decides otherwise after the press: its value is shown and not reported.
        way.press(box);
        // The third press turned the box on and brought the count to 3. Setting it back from code
        // changes the value but leaves the count there.
        box->setValue(false);
        EXPECT_FALSE(box->value());
        EXPECT_EQ(changes.count(), 3);

        box->setEnabled(false);
        way.press(box);
        EXPECT_FALSE(box->value());
        EXPECT_EQ(changes.count(), 3);
        // Takes the box out of the window, so that the next round starts with a fresh one in the
        // same place.
        delete box;
    }
}

// The ring of a focused box keeps clear of a label laid right beside the control.
TEST_F(Components, CheckboxFocusRingLeavesRoomForItsLabel)
{
    auto *row = add(new QWidget);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // With no margins and no spacing, any distance between the ring and the label has to come from
    // the box itself.
    layout->setSpacing(0);
    auto *box = new VTCheckbox(false);
    layout->addWidget(box);
    layout->addWidget(new QLabel(QStringLiteral("Launch at startup")));
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    box->setFocus(Qt::TabFocusReason);
    const QImage image = box->grab().toImage();
    const int room = 4;
    int ringColumns = 0;
    // Counts the pixels in the last four columns that differ from the top right corner, which
    // serves as the background. In an image 24 wide these are columns 20 to 23, and a count of 0
    // means that the ring ends before them.
    for (int x = image.width() - room; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            ringColumns += image.pixelColor(x, y) != image.pixelColor(image.width() - 1, 0);
    EXPECT_EQ(ringColumns, 0);
    // Shows that a ring was drawn at all; without one the check above would pass for nothing.
    EXPECT_GT(pixelsNear(image, QColor(Theme::focusRing)), 0);
}

TEST_F(Components, LoadingIconTurnsCounterClockwiseOnlyWhileShown)
{
    auto *icon = add(new VTLoadingIcon(36, Qt::black));
    ASSERT_TRUE(icon->isTurning());
    // Turning counter-clockwise makes the angle fall below zero, so the test waits for -10 and
    // then checks that it is still within one turn.
    ASSERT_TRUE(waitUntil([&] { return icon->angle() < -10; }));
    EXPECT_GT(icon->angle(), -360);
    // Hiding and showing alone stop and restart the icon.
    icon->hide();
    EXPECT_FALSE(icon->isTurning());
    icon->show();
    EXPECT_TRUE(icon->isTurning());
}

TEST_F(Components, HoverContainerFadesInAndOut)
{
    auto *hover = add(new HoverContainer(new QLabel(QStringLiteral("row"))));
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(hover, &enter);
    EXPECT_TRUE(hover->isHovered());
    // The hovered flag changes at once but the shade moves over time, so it is awaited. The way
    // back compares with 0 directly, because qFuzzyCompare does not work against zero.
    ASSERT_TRUE(waitUntil([&] { return qFuzzyCompare(hover->shade(), Theme::hoverOpacity); }));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(hover, &leave);
    EXPECT_FALSE(hover->isHovered());
    EXPECT_TRUE(waitUntil([&] { return hover->shade() == 0; }));
}

// The shadow fades from the side bar's edge into the white of the content, with no grey band.
TEST_F(Components, SidebarShadowFadesIntoWhite)
{
    auto *sidebar = add(new VTSidebar);
    sidebar->setFixedSize(Theme::sidebarWidth, 200);
    QApplication::processEvents();
    const QImage picture = sidebar->grab().toImage();
    const int y = picture.height() / 2;
    // The outermost column at half height, where the shadow should have all but reached white;
    // lightness runs from 0 to 255.
    const QColor outer = picture.pixelColor(picture.width() - 1, y);
    EXPECT_GE(outer.lightness(), 250);
    int darkest = 255;
    for (int x = 0; x < picture.width(); ++x)
        darkest = qMin(darkest, picture.pixelColor(x, y).lightness());
    // Nothing along the row may be more than 16 darker than the bar itself: with a background
    // lightness of 240, the darkest pixel allowed is 224. A grey band would fall below that.
    EXPECT_GE(darkest, QColor(Theme::sidebarBackground).lightness() - 16);
}

TEST_F(Components, SidebarMarksTheEntryWithTheSelectedLabelAndReportsTaps)
{
    auto *sidebar = add(new VTSidebar);
    const QList<NavItem> items {
        {0, QStringLiteral("Access"), QStringLiteral(":/assets/icons/icon_bulb.png"), false},
        {2, QStringLiteral("Services"), QStringLiteral(":/assets/icons/icon_ghost.png"), true},
    };
    // Selection goes by label, not by route.
    sidebar->setItems(items, NavItem {99, QStringLiteral("Services"), {}, false});
    QSignalSpy taps(sidebar, &VTSidebar::tapped);
    const QList<NavItemButton *> buttons = sidebar->findChildren<NavItemButton *>();
    ASSERT_EQ(buttons.size(), 2);
    EXPECT_FALSE(buttons[0]->isSelected());
    EXPECT_TRUE(buttons[1]->isSelected());
    EXPECT_TRUE(buttons[1]->hasBadge());
    EXPECT_EQ(buttons[0]->size(), QSize(Theme::navItemWidth, Theme::navItemHeight));

    clickAt(buttons[0]);
    ASSERT_EQ(taps.count(), 1);
    // The signal carries the whole entry, not just its position, so the label can be read from it.
    EXPECT_EQ(taps.at(0).at(0).value<NavItem>().label, QStringLiteral("Access"));

    // A refresh with the same entries keeps the (visible) buttons and only changes their look.
    QList<NavItem> refreshed = items;
    // The refresh changes two things at once: the badge goes from the second entry and the
    // selection moves to the first.
    refreshed[1].badge = false;
    sidebar->setItems(refreshed, refreshed[0]);
    // Compares pointers, so the buttons must be the very same ones and not new ones with equal
    // labels.
    EXPECT_EQ(sidebar->findChildren<NavItemButton *>(), buttons);
    EXPECT_TRUE(buttons[0]->isVisible());
    EXPECT_TRUE(buttons[0]->isSelected());
    EXPECT_FALSE(buttons[1]->isSelected());
    EXPECT_FALSE(buttons[1]->hasBadge());
}

} // namespace
