/*
 * Edits the rule name in the ShroudPlatformAdvanced editor and compares the name held by
 * ShroudPlatformProvider, the field's own text and the visible error. The provider is a singleton
 * that receives the name on every edit, so the test reads it straight after each key press and
 * clears it at the end.
 */
#include "app/components/vt_error_text.h"
#include "app/components/vt_input.h"
#include "app/components/vt_modal.h"
#include "app/providers/shroud_platform_provider.h"
#include "app/screens/main_page/shroud_platform/shroud_platform_advanced.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

VTInput *ruleNameInput(const QWidget *editor)
{
    // The label is the only thing that tells the inputs apart; without a match the result is null,
    // which the caller must check.
    for (VTInput *input : editor->findChildren<VTInput *>())
        if (input->label().trimmed() == QStringLiteral("Enter rule name"))
            return input;
    return nullptr;
}

// A name typed or pasted with line breaks, tabs, escapes or direction overrides is kept as one plain
// line, and the editor says what it left out.
TEST(RouteName, TheEditorKeepsATypedNameOnePlainLineAndSaysSo)
{
    QWidget window;
    window.resize(1000, 900);
    window.show();
    VTModal *modal = ShroudPlatformAdvanced::open(&window, std::nullopt);
    QApplication::processEvents();
    VTInput *name = ruleNameInput(modal);
    ASSERT_NE(name, nullptr);
    const auto shownError = [&]() -> QString {
        for (const VTErrorText *error : modal->findChildren<VTErrorText *>())
            if (error->isVisibleTo(modal))
                return error->text();
        return {};
    };

    QTest::keyClicks(name->field(), QStringLiteral("office"));
    EXPECT_EQ(ShroudPlatformProvider::instance().filterNameText(), QStringLiteral("office"));
    EXPECT_EQ(shownError(), QString());

    // As a paste does.
    name->field()->insert(QStringLiteral(" \u202Eevil\u2028\tx\u001b"));
    // The direction override, line separator, tab and escape vanish with nothing put in their
    // place, while the plain space stays: "office" plus " evilx".
    EXPECT_EQ(ShroudPlatformProvider::instance().filterNameText(), QStringLiteral("office evilx"));
    EXPECT_EQ(name->text(), QStringLiteral("office evilx"));
    EXPECT_EQ(shownError(),
        QStringLiteral("Line breaks, tabs and text direction marks are not allowed in a name and were removed."));

    QTest::keyClicks(name->field(), QStringLiteral("2"));
    EXPECT_EQ(ShroudPlatformProvider::instance().filterNameText(), QStringLiteral("office evilx2"));
    // A harmless character does not clear the message; it stays until the field is emptied.
    EXPECT_FALSE(shownError().isEmpty());

    name->field()->selectAll();
    QTest::keyClick(name->field(), Qt::Key_Backspace);
    EXPECT_EQ(ShroudPlatformProvider::instance().filterNameText(), QString());
    EXPECT_EQ(shownError(), QString());
    ShroudPlatformProvider::instance().setFilterNameText({});
}

} // namespace
