#include "app/components/account_menu.h"
#include "app/components/hover_container.h"
#include "app/components/layout_centered.h"
#include "app/components/vt_modal.h"
#include "app/components/vt_topbar.h"
#include "app/providers/veltrane_preferences.h"
#include "app/screens/main_page/settings/change_language_dialog.h"
#include "i18n/locale_settings.h"
#include "support/run_task.h"

#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

struct Frame : testing::Test {
    QWidget window;

    void SetUp() override
    {
        window.resize(900, 600);
        window.show();
    }
    void TearDown() override { LocaleSettings::instance().setLocaleRaw(QStringLiteral("en")); }
};

using TopbarAndMenu = Frame;
// The choice is remembered, so the dialog needs a place to store it.
struct LanguageDialog : Frame {
    QTemporaryDir dir;

    void SetUp() override
    {
        Frame::SetUp();
        runTask(VeltranePreferences::init(dir.filePath(QStringLiteral("preferences.ini"))));
    }
};

TEST_F(TopbarAndMenu, HiddenBarKeepsNoHeight)
{
    VTTopbar bar(true);
    EXPECT_EQ(bar.maximumHeight(), 0);
}

TEST_F(TopbarAndMenu, MenuHangsFromTheBarsLowerRightCornerAndReportsTheChoice)
{
    auto *column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    auto *bar = new VTTopbar(false);
    column->addWidget(bar);
    column->addStretch();
    QApplication::processEvents();
    QSignalSpy choices(bar, &VTTopbar::menuChosen);

    QWidget *account = nullptr;
    for (QWidget *child : bar->findChildren<QWidget *>())
        if (child->accessibleName() == QStringLiteral("account"))
            account = child;
    ASSERT_NE(account, nullptr);
    QTest::mouseClick(account, Qt::LeftButton);
    QPointer<AccountMenu> menu = window.findChild<AccountMenu *>();
    ASSERT_FALSE(menu.isNull());
    EXPECT_EQ(menu->panel()->geometry().topRight() + QPoint(1, 0), QPoint(window.width() - 20, bar->height() + 5));

    const QList<HoverContainer *> entries = menu->panel()->findChildren<HoverContainer *>();
    ASSERT_EQ(entries.size(), 5);
    EXPECT_EQ(entries[0]->height(), 48);
    QTest::mouseClick(entries[4], Qt::LeftButton);
    ASSERT_EQ(choices.count(), 1);
    EXPECT_EQ(choices.at(0).at(0).value<VTTopbarItem>(), VTTopbarItem::signOut);
    EXPECT_TRUE(waitUntil([&] { return menu.isNull(); }));
}

TEST_F(TopbarAndMenu, ClickOutsideTheMenuClosesItWithoutAChoice)
{
    VTTopbar bar(false, &window);
    QSignalSpy choices(&bar, &VTTopbar::menuChosen);
    bar.openMenu();
    QPointer<AccountMenu> menu = window.findChild<AccountMenu *>();
    ASSERT_FALSE(menu.isNull());
    QTest::mouseClick(menu, Qt::LeftButton, {}, QPoint(5, window.height() - 5));
    EXPECT_TRUE(waitUntil([&] { return menu.isNull(); }));
    EXPECT_EQ(choices.count(), 0);
}

TEST_F(TopbarAndMenu, PlanTextAndLogoReportClicks)
{
    VTTopbar bar(false, &window);
    bar.resize(900, 70);
    bar.show();
    bar.setPlanText(QStringLiteral("Plan: Business"));
    QSignalSpy plan(&bar, &VTTopbar::planClicked);
    QSignalSpy logo(&bar, &VTTopbar::logoClicked);
    for (QLabel *label : bar.findChildren<QLabel *>()) {
        if (label->accessibleName() == QStringLiteral("plan") || label->accessibleName() == QStringLiteral("logo"))
            QTest::mouseClick(label, Qt::LeftButton);
    }
    EXPECT_EQ(plan.count(), 1);
    EXPECT_EQ(logo.count(), 1);
}

TEST_F(LanguageDialog, MarksTheCurrentLanguageAndMakesTheChoiceCurrent)
{
    LocaleSettings::instance().setLocaleRaw(QStringLiteral("fr"));
    QPointer<VTModal> dialog = showChangeLanguageDialog(&window);
    const QList<HoverContainer *> rows = dialog->findChildren<HoverContainer *>();
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[3]->findChild<QLabel *>()->text(), QStringLiteral("Français"));
    EXPECT_TRUE(rows[3]->findChild<QLabel *>()->styleSheet().contains(QStringLiteral("#297dc8")));

    QSignalSpy changes(&LocaleSettings::instance(), &LocaleSettings::localeChanged);
    QTest::mouseClick(rows[1], Qt::LeftButton);
    EXPECT_EQ(LocaleSettings::instance().currentLocale(), AppLocale::de);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(VeltranePreferences::getLanguage(), QStringLiteral("de"));
    EXPECT_TRUE(waitUntil([&] { return dialog.isNull(); }));
}

TEST_F(LanguageDialog, FooterOfTheCentredLayoutAsksForIt)
{
    LayoutCentered layout(new QWidget, new QWidget, QStringLiteral("Version 1.0.0"), &window);
    QSignalSpy asked(&layout, &LayoutCentered::changeLanguageRequested);
    EXPECT_TRUE(layout.footer()->text().contains(QStringLiteral("Version 1.0.0")));
    emit layout.footer()->linkActivated(QStringLiteral("#language"));
    EXPECT_EQ(asked.count(), 1);
}

} // namespace
