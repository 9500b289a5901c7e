#include "app/components/outside_text.h"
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
    QCoreApplication::sendPostedEvents();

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
    EXPECT_EQ(boundedOutsideText(QStringLiteral("short"), 5), QStringLiteral("short"));
    EXPECT_EQ(boundedOutsideText(QStringLiteral("longer"), 5), QStringLiteral("long\u2026"));
    EXPECT_EQ(boundedOutsideText(QStringLiteral("abc\U0001F600x"), 5), QStringLiteral("abc\u2026"));
    EXPECT_EQ(outsideTextToolTip({}), QString());
}

} // namespace
