/*
 * Checks how text from outside the program is displayed: as plain text, within a bounded length
 * and without upsetting the layout. One group feeds markup and a megabyte of letters to the top
 * bar, the error text and the message bar; another calls the bounding functions with short inputs
 * at their limits. A last test covers names typed by the user, from which control and direction
 * characters are removed.
 */
#include "app/components/outside_text.h"
#include "app/components/typed_name.h"
#include "app/components/vt_elided_label.h"
#include "app/components/vt_error_text.h"
#include "app/components/vt_topbar.h"
#include "app/utils/message_bar.h"

#include <QCoreApplication>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

// What a hostile platform might call a user: markup that would load a local picture, and a megabyte.
const QString kHostile
    = QStringLiteral("<b>Eve</b><img src=\"/usr/share/pixmaps/debian-logo.png\">") + QString(1024 * 1024, u'W');

TEST(OutsideText, TopBarShowsAHostileNameAndPlanPlainlyInTheRoomItHas)
{
    QWidget window;
    auto *bar = new VTTopbar(false, &window);
    window.resize(900, 100);
    bar->resize(900, bar->height());
    window.show();
    bar->setUserName(kHostile);
    bar->setPlanText(kHostile);
    // Delivers the pending layout requests, so that the labels are measured and elided before they
    // are read.
    QCoreApplication::sendPostedEvents();

    // The full text is kept; only what the labels show is shortened.
    EXPECT_EQ(bar->userName(), kHostile);
    EXPECT_EQ(bar->planText(), kHostile);
    EXPECT_LT(bar->sizeHint().width(), 10000);
    const auto labels = bar->findChildren<VTElidedLabel *>();
    ASSERT_EQ(labels.size(), 2);
    for (const VTElidedLabel *label : labels) {
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        EXPECT_LE(label->text().size(), 200);
        EXPECT_TRUE(label->text().startsWith(QStringLiteral("<b>Eve")) && label->text().endsWith(QChar(0x2026)))
            << label->text().toStdString();
        // Qt renders a tooltip that looks like markup as rich text, so here the tags must be
        // escaped, while the label relies on its plain text format.
        EXPECT_TRUE(label->toolTip().contains(QStringLiteral("&lt;img")));
        EXPECT_FALSE(label->toolTip().contains(QStringLiteral("<img")));
    }
}

TEST(OutsideText, AnElidedLabelShowsAllOfAShortTextAndElidesAsItNarrows)
{
    VTElidedLabel label;
    label.show();
    label.setFullText(QStringLiteral("Grace Hopper"));
    label.resize(label.sizeHint());
    EXPECT_EQ(label.text(), QStringLiteral("Grace Hopper"));
    label.resize(label.minimumSizeHint());
    EXPECT_TRUE(label.text().endsWith(QChar(0x2026))) << label.text().toStdString();
    // Eliding changes the displayed text alone, so widening the label again can bring back the
    // whole name.
    EXPECT_EQ(label.fullText(), QStringLiteral("Grace Hopper"));
}

TEST(OutsideText, ErrorsAndAlertsShowMarkupAsText)
{
    const QString message = QStringLiteral("<img src=\"/etc/x.png\"><h1>Failed</h1>");
    VTErrorText error(message);
    EXPECT_EQ(error.textFormat(), Qt::PlainText);
    EXPECT_EQ(error.text(), message);

    QWidget window;
    window.resize(600, 400);
    auto *bar = new MessageBar(kHostile, &window);
    EXPECT_EQ(bar->findChild<QLabel *>()->textFormat(), Qt::PlainText);
    EXPECT_LE(bar->message().size(), 1000);
    EXPECT_TRUE(bar->message().startsWith(QStringLiteral("<b>Eve</b><img")));
}

TEST(OutsideText, IsBoundedWithoutSplittingACharacter)
{
    // Exactly 5 characters fit the limit of 5 and stay as they are.
    EXPECT_EQ(boundedOutsideText(QStringLiteral("short"), 5), QStringLiteral("short"));
    // The ellipsis counts towards the limit: 4 characters plus the ellipsis make 5.
    EXPECT_EQ(boundedOutsideText(QStringLiteral("longer"), 5), QStringLiteral("long\u2026"));
    // The emoji takes two UTF-16 units. With 4 units left before the ellipsis, the cut would fall
    // between them, so the emoji is dropped whole and only "abc" remains.
    EXPECT_EQ(boundedOutsideText(QStringLiteral("abc\U0001F600x"), 5), QStringLiteral("abc\u2026"));
    EXPECT_EQ(outsideTextToolTip({}), QString());
}

TEST(OutsideText, LinesAreBoundedOneByOneAndInNumber)
{
    EXPECT_EQ(boundedOutsideLines(QStringLiteral("ab\ncd"), 3, 5), QStringLiteral("ab\ncd"));
    // The first line is cut to 5 characters including its ellipsis. The final newline stays and
    // begins an empty third line, which still fits the limit of 3.
    EXPECT_EQ(boundedOutsideLines(QStringLiteral("abcdefg\nx\n"), 3, 5), QStringLiteral("abcd\u2026\nx\n"));
    // Two lines are kept, and the rest are replaced by one line holding only an ellipsis.
    EXPECT_EQ(boundedOutsideLines(QStringLiteral("1\n2\n3\n4"), 2, 5), QStringLiteral("1\n2\n\u2026"));
    const QString huge = boundedOutsideLines(kHostile, 12, 64);
    EXPECT_EQ(huge.size(), 64);
    EXPECT_TRUE(huge.startsWith(QStringLiteral("<b>Eve</b>")));
    EXPECT_EQ(boundedOutsideLines({}, 2, 5), QString());
}

// What the user types as a name stays one line in its own direction; joiners that scripts need stay.
TEST(TypedName, LosesControlCharactersSeparatorsAndDirectionMarks)
{
    EXPECT_EQ(withoutControlCharacters(QStringLiteral("office")), QStringLiteral("office"));
    // Only the escape character goes, so the printable "[31m" stays. The line break and the tab
    // are dropped without a space in their place.
    EXPECT_EQ(withoutControlCharacters(QStringLiteral("a\u001b[31mb\r\nc\td")), QStringLiteral("a[31mbcd"));
    EXPECT_EQ(withoutControlCharacters(QStringLiteral("\u202Eevil\u202C \u2066x\u2069\u200F\u061C")),
        QStringLiteral("evil x"));
    EXPECT_EQ(withoutControlCharacters(QStringLiteral("one\u2028two\u2029three\u0085")), QStringLiteral("onetwothree"));
    // The zero-width non-joiner U+200C affects how the letters join, so it must survive, as must
    // the emoji's surrogate pair.
    EXPECT_EQ(withoutControlCharacters(QStringLiteral("\u0645\u06CC\u200C\u062E\u0648\u0627\u0647\U0001F600")),
        QStringLiteral("\u0645\u06CC\u200C\u062E\u0648\u0627\u0647\U0001F600"));
}

} // namespace
