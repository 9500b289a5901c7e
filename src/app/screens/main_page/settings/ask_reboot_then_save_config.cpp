/*
 * Builds the restart question and ties its two answers to ServiceSettings. The change has to be
 * proposed there beforehand, since nothing here passes a value. Confirm starts the save and leaves
 * the dialog open, while rejecting the dialog drops the pending change.
 */
#include "app/screens/main_page/settings/ask_reboot_then_save_config.h"

#include "app/components/spacing.h"
#include "app/components/vt_button.h"
#include "app/components/vt_label.h"
#include "app/components/vt_modal.h"
#include "app/components/vt_theme.h"
#include "app/providers/service_settings.h"
#include "app/screens/main_page/coalesced_refresh.h"
#include "i18n/locale_settings.h"
#include "shared/detached_task.h"

#include <QVBoxLayout>

namespace {
constexpr int questionContentHeight = 210;

VTButton *answerButton(const QString &label, VTButtonType type, QWidget *parent)
{
    auto *button = new VTButton(label, type, parent);
    button->setFullWidth();
    button->setFixedHeight(Theme::buttonHeight);
    return button;
}

} // namespace

VTModal *askRebootThenSaveConfig(QWidget *context)
{
    auto *content = new QWidget;
    content->setFixedSize(Theme::dialogContentWidth, questionContentHeight);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(Theme::dialogPadding, 0, Theme::dialogPadding, 0);
    column->setSpacing(0);
    auto *question = new VTLabel(translate(u"settings.the_veltrane_service_will_need_to_be_restarted_do_you_w"),
        Theme::bodySize, QFont::Normal, QColor(Theme::darkBlue), content);
    question->setWordWrap(true);
    column->addWidget(question);
    column->addWidget(new Spacing(0, 20, content));
    VTButton *confirmButton = answerButton(translate(u"common.confirm"), VTButtonType::primary, content);
    column->addWidget(confirmButton);
    column->addWidget(new Spacing(0, 10, content));
    VTButton *cancelButton = answerButton(translate(u"common.cancel"), VTButtonType::secondary, content);
    column->addWidget(cancelButton);
    column->addStretch();

    auto *modal = new VTModal(translate(u"settings.application_settings"), content, context);
    // The button shows the save busy until the daemon has taken the configuration; the restart then
    // closes the dialog.
    auto &settings = ServiceSettings::instance();
    // The reference captured here is to the singleton, so it stays valid after this function
    // returns. The refresh that calls this belongs to the button and goes with it, so it cannot
    // reach a deleted button.
    const auto showBusy = [confirmButton, &settings] { confirmButton->setLoading(settings.saveBusy()); };
    // A save may already be running when the question opens, and the refresh below only answers to
    // later changes.
    showBusy();
    (new CoalescedRefresh(confirmButton, showBusy))->follow(&settings, &ServiceSettings::changed);
    QObject::connect(
        confirmButton, &VTButton::clicked, confirmButton, [&settings] { startDetached(settings.confirmChange()); });
    QObject::connect(cancelButton, &VTButton::clicked, modal, &VTModal::reject);
    // Tied to the dialog's rejection rather than to the Cancel button, so that other ways of
    // rejecting a QDialog, such as Escape, drop the change too.
    QObject::connect(modal, &QDialog::rejected, &settings, &ServiceSettings::cancelChange);
    // This does not block, so the caller receives the dialog while it is still open and can
    // connect to its signals.
    modal->show();
    return modal;
}
