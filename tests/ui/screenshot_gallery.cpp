/*
 * Puts the program's reusable controls on one hand-made page, side by side in their normal,
 * loading, disabled, empty and filled states, and saves pictures of it. The same page is then
 * saved with a message bar and with a selection dialog over it, so the order of the steps decides
 * what each picture holds. A separate centred layout with a background and a logo is saved last.
 * No application state or daemon is involved; the states are set directly on the widgets.
 */
#include "app/components/hover_container.h"
#include "app/components/layout_centered.h"
#include "app/components/select_dialog.h"
#include "app/components/spacing.h"
#include "app/components/vt_button.h"
#include "app/components/vt_card.h"
#include "app/components/vt_checkbox.h"
#include "app/components/vt_data_table.h"
#include "app/components/vt_error_text.h"
#include "app/components/vt_input.h"
#include "app/components/vt_loading_icon.h"
#include "app/components/vt_modal.h"
#include "app/components/vt_sidebar.h"
#include "app/components/vt_status_indicator.h"
#include "app/components/vt_theme.h"
#include "app/utils/show_alert.h"
#include "ui/screenshot.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A width of 0 leaves the width to the layout, as the link button needs; other callers pass 220 so
// that the states in a row can be compared. The button has no parent until the grid of the page
// adopts it.
VTButton *button(const QString &label, VTButtonType type, int width = 0)
{
    auto *result = new VTButton(label, type);
    result->setFixedHeight(type == VTButtonType::link ? 24 : 44);
    if (width)
        result->setFixedWidth(width);
    return result;
}

QWidget *controlsGallery()
{
    auto *page = new QWidget;
    page->setAutoFillBackground(true);
    // palette() gives read-only access, so a copy is changed and set back.
    QPalette palette = page->palette();
    palette.setColor(QPalette::Window, Qt::white);
    page->setPalette(palette);
    // Three columns of 220, two gaps of 24 and two margins of 24 need at least 756 pixels, which
    // 900 leaves room for.
    page->resize(900, 720);
    auto *grid = new QGridLayout(page);
    grid->setContentsMargins(24, 24, 24, 24);
    grid->setHorizontalSpacing(24);
    grid->setVerticalSpacing(14);

    // Row 0 holds one label and one width in three states: normal, loading and disabled.
    grid->addWidget(button(QStringLiteral("Login"), VTButtonType::primary, 220), 0, 0);
    auto *loading = button(QStringLiteral("Login"), VTButtonType::primary, 220);
    loading->setLoading(true);
    grid->addWidget(loading, 0, 1);
    auto *disabled = button(QStringLiteral("Login"), VTButtonType::primary, 220);
    disabled->setButtonDisabled(true);
    grid->addWidget(disabled, 0, 2);

    grid->addWidget(button(QStringLiteral("Cancel"), VTButtonType::secondary, 220), 1, 0);
    auto *withIcon = button(QStringLiteral("Refresh"), VTButtonType::secondary, 220);
    withIcon->setTrailingIcon(MaterialIcon::refresh);
    grid->addWidget(withIcon, 1, 1);
    auto *secondaryDisabled = button(QStringLiteral("Cancel"), VTButtonType::secondary, 220);
    secondaryDisabled->setButtonDisabled(true);
    grid->addWidget(secondaryDisabled, 1, 2);

    grid->addWidget(button(QStringLiteral("Automatic"), VTButtonType::select, 220), 2, 0);
    auto *selectDisabled = button(QStringLiteral("Automatic"), VTButtonType::select, 220);
    selectDisabled->setButtonDisabled(true);
    grid->addWidget(selectDisabled, 2, 1);
    grid->addWidget(button(QStringLiteral("Forgot your password?"), VTButtonType::link), 2, 2);

    // The inputs cover a filled text field, an empty password, a filled password and an empty
    // number field, which starts the next row.
    auto *email = new VTInput(VTInputType::text, QStringLiteral("Your email"));
    email->setText(QStringLiteral("demo@veltrane.example"));
    grid->addWidget(email, 3, 0);
    grid->addWidget(new VTInput(VTInputType::password, QStringLiteral("Password")), 3, 1);
    auto *password = new VTInput(VTInputType::password, QStringLiteral("Password"));
    password->setText(QStringLiteral("secret"));
    grid->addWidget(password, 3, 2);
    grid->addWidget(new VTInput(VTInputType::number, QStringLiteral("Enter 6-digit code")), 4, 0);

    auto *boxes = new QWidget;
    auto *boxRow = new QHBoxLayout(boxes);
    for (const bool checked : {true, false}) {
        auto *box = new VTCheckbox(checked);
        // saveScreenshot also checks that enabled controls have an accessible name, and these
        // boxes have no text beside them to give one. The third box goes without a name because it
        // is disabled, and the check skips disabled controls.
        box->setAccessibleName(QStringLiteral("Launch at startup"));
        boxRow->addWidget(box);
    }
    auto *off = new VTCheckbox(true);
    off->setEnabled(false);
    boxRow->addWidget(off);
    boxRow->addSpacing(20);
    boxRow->addWidget(new VTStatusIndicator(16, VTStatusIndicatorState::active));
    boxRow->addWidget(new VTStatusIndicator(16, VTStatusIndicatorState::inactive));
    boxRow->addWidget(new VTStatusIndicator(16, VTStatusIndicatorState::loading));
    boxRow->addWidget(new VTLoadingIcon(36, QColor(Theme::darkBlue)));
    boxRow->addStretch();
    // The row of small controls spans columns 1 and 2, beside the number field in column 0.
    grid->addWidget(boxes, 4, 1, 1, 2);

    grid->addWidget(new VTErrorText(QStringLiteral("Incorrect email or password.")), 5, 0, 1, 2);
    auto *card = new VTCard(260, 120);
    card->contentLayout()->setContentsMargins(20, 20, 20, 20);
    card->contentLayout()->addWidget(new QLabel(QStringLiteral("A card")));
    grid->addWidget(card, 6, 0);

    // A table cell can be a text, a widget or a number in a QVariant; both rows use all three
    // kinds.
    auto *table = new VTDataTable({QStringLiteral("Name"), QStringLiteral("Status"), QStringLiteral("Port")},
        {{QStringLiteral("Office"), new VTStatusIndicator(12, VTStatusIndicatorState::active), QVariant(443)},
            {QStringLiteral("Lab"), new VTStatusIndicator(12, VTStatusIndicatorState::inactive), QVariant(3001)}});
    table->setFixedHeight(140);
    grid->addWidget(table, 6, 1, 1, 2);

    auto *sidebar = new VTSidebar;
    const QList<NavItem> items {
        {0, QStringLiteral("Access"), QStringLiteral(":/assets/icons/icon_bulb.png"), true},
        {1, QStringLiteral("SP Access"), QStringLiteral(":/assets/icons/icon_bulb.png"), false},
        {2, QStringLiteral("Services"), QStringLiteral(":/assets/icons/icon_ghost.png"), true},
    };
    sidebar->setItems(items, items[0]);
    sidebar->setFixedSize(Theme::sidebarWidth, 260);
    // Left alignment keeps the sidebar at the edge of its cell when the column is wider than the
    // sidebar's fixed width.
    grid->addWidget(sidebar, 7, 0, Qt::AlignLeft);
    auto *hovered = new HoverContainer(new QLabel(QStringLiteral("  Hover row")));
    grid->addWidget(hovered, 7, 1);
    // The empty row 8 takes up spare height, so rows 0 to 7 are not pulled apart when the window
    // is taller than they need.
    grid->setRowStretch(8, 1);
    return page;
}

} // namespace

TEST(ScreenshotGallery, SavesEveryControlState)
{
    QWidget *page = controlsGallery();
    page->show();
    saveScreenshot(page, QStringLiteral("controls_gallery"));

    showAlert(page, QStringLiteral("Please firstly disconnect"));
    saveScreenshot(page, QStringLiteral("controls_message_bar"));

    // The callback does nothing because the dialog is only pictured and no choice is made. While
    // it is open, the reachability check looks at the dialog's controls and not at the page
    // beneath.
    showSelectDialog(
        page, [](int) {},
        {QStringLiteral("English"), QStringLiteral("Deutsch"), QStringLiteral("Español"), QStringLiteral("Français"),
            QStringLiteral("Italiano")},
        QStringLiteral("Change language"), 1);
    saveScreenshot(page, QStringLiteral("controls_select_dialog"));
    VTModal::closeAll(page);

    auto *background = new QLabel;
    background->setPixmap(QPixmap(QStringLiteral(":/assets/veltrane_background.jpg")));
    background->setScaledContents(true);
    auto *logo = new QLabel;
    logo->setPixmap(QPixmap(QStringLiteral(":/assets/veltrane_logo_white_on_dark.png"))
                        .scaledToWidth(280, Qt::SmoothTransformation));
    // This layout is a window of its own on the stack, so it goes at the end of the test. The page
    // was made with new and has no parent, hence the delete below, which takes its child widgets
    // along.
    LayoutCentered centred(background, logo, QStringLiteral("Version 1.0.0"));
    centred.resize(600, 720);
    centred.show();
    saveScreenshot(&centred, QStringLiteral("controls_layout_centered"));
    delete page;
}
