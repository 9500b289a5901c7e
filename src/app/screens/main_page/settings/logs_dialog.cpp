/*
 * Shows the bug report question and, once it is accepted, prepares an e-mail in a coroutine that
 * runs on after the dialog has closed. shareLogFile collects the day's log files and then the
 * version, builds the mail around reportBody and hands it to EmailComposer. Both dialogs here are
 * laid out by showMessageDialog, which places the buttons but leaves their clicks to its callers.
 * The failures caught are logged, and one from the composer also opens a dialog.
 */
#include "app/screens/main_page/settings/logs_dialog.h"

#include "app/components/spacing.h"
#include "app/components/vt_button.h"
#include "app/components/vt_label.h"
#include "app/components/vt_modal.h"
#include "app/components/vt_theme.h"
#include "config/config.h"
#include "i18n/locale_settings.h"
#include "models/version_model.h"
#include "runtime/email_composer.h"
#include "runtime/log_desktop.h"
#include "runtime/log_rotation.h"
#include "shared/detached_task.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

constexpr int contentWidth = 400;
constexpr int contentMargin = 24;

// A message with its buttons in a row at the bottom right.
VTModal *showMessageDialog(
    QWidget *context, const QString &title, const QString &message, const QList<VTButton *> &buttons)
{
    auto *content = new QWidget;
    // Only the width is fixed, so the height can follow the wrapped message.
    content->setFixedWidth(contentWidth);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(contentMargin, 0, contentMargin, contentMargin);
    column->setSpacing(0);
    auto *text = new VTLabel(message, Theme::bodySize, QFont::Normal, QColor(Theme::darkBlue), content);
    text->setWordWrap(true);
    column->addWidget(text);
    column->addWidget(new Spacing(0, 20, content));
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    row->addStretch();
    for (VTButton *button : buttons) {
        button->setFixedHeight(36);
        row->addWidget(button);
    }
    // The buttons come without a parent; adding their row to the column makes them children of the
    // content, which then owns them.
    column->addLayout(row);
    auto *modal = new VTModal(title, content, context);
    modal->show();
    return modal;
}

void showNoEmailAppDialog(QWidget *context)
{
    auto *ok = new VTButton(translate(u"common.ok"), VTButtonType::primary);
    VTModal *modal = showMessageDialog(context, translate(u"report_a_bug.no_email_app_found"),
        translate(u"report_a_bug.we_couldnt_find_any_email_app_on_your_device_please_ins"), {ok});
    // The dialog is already on show, but clicks arrive through the event loop, so connecting this
    // late misses none.
    QObject::connect(ok, &VTButton::clicked, modal, &VTModal::accept);
}

} // namespace

VTModal *showReportBugDialog(QWidget *context)
{
    auto *cancel = new VTButton(translate(u"common.cancel"), VTButtonType::link);
    auto *send = new VTButton(translate(u"report_a_bug.send_email"), VTButtonType::primary);
    send->setTrailingIcon(MaterialIcon::send);
    send->setTextStyle({.size = Theme::bodySize, .colour = {}, .weight = {}});
    VTModal *modal = showMessageDialog(context, QString(),
        translate(u"report_a_bug.by_clicking_send_email_we_will_automatically_redirect_y"), {cancel, send});
    // Shown without a title, it is still named for a screen reader.
    modal->setAccessibleName(translate(u"app.report_a_bug"));
    QObject::connect(cancel, &VTButton::clicked, modal, &VTModal::reject);
    // The window is looked up now, while the context is there, and held in a QPointer, because it
    // may be closed before the report is ready.
    QObject::connect(send, &VTButton::clicked, modal, [modal, window = QPointer<QWidget>(context->window())] {
        modal->accept();
        startDetached(shareLogFile(window));
    });
    return modal;
}

QString reportBody(const QString &versionTag)
{
    // The platform name and the version label are the same in every language.
    const QString body = QLatin1Char(' ')
        + translate(u"report_a_bug.we_have_already_attached_log_files_for_you_to_help_us_r")
        + QStringLiteral("\n 2. ...\n 3. ...\n\n  ") + translate(u"report_a_bug.environment") + QStringLiteral(": ")
        + QStringLiteral("linux") + QStringLiteral("\n  Veltrane QOVR version: ") + versionTag + QLatin1Char(' ');
    // Trimming removes the blanks at both ends: the tag 1.2.0 ends the text without a space after
    // it, and an empty tag leaves it ending at the colon.
    return body.trimmed();
}

// Both parameters are taken by value, so they live in the coroutine's own frame and stay valid
// across each co_await, even when the caller's copies are gone.
QCoro::Task<> shareLogFile(QPointer<QWidget> context, QDate today)
{
    // The dialog starts this detached and waits for no result, so failures are dealt with here.
    try {
        const QStringList logFiles = co_await LogRotation().fetchTodaysLogFilePath(today);
        const VeltraneVersion version = co_await VeltraneVersion::currentAppVersion();
        if (logFiles.isEmpty()) {
            logger().info(QStringLiteral("No log files found to attach."));
            co_return;
        }
        Email report;
        report.subject = translate(u"report_a_bug.log_file_report");
        report.recipients = QStringList {QString::fromUtf8(Config::SUPPORT_EMAIL)};
        report.body = reportBody(version.tag);
        report.attachmentPaths = logFiles;
        co_await EmailComposer::send(std::move(report));
    } catch (const EmailComposerError &error) {
        logger().error(QStringLiteral("Error while sharing log files: "), error);
        if (context)
            showNoEmailAppDialog(context);
    } catch (const std::exception &error) {
        // Without the log directory there is nothing to attach.
        logger().error(QStringLiteral("Error while sharing log files: "), error);
    }
}
