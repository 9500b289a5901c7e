#include "app/screens/main_page/settings/logs_dialog.h"

#include "app/components/vt_modal.h"
#include "i18n/locale_settings.h"

VTModal *showReportBugDialog(QWidget *context)
{
    auto *modal = new VTModal(translate(u"report_a_bug.report_a_bug"), new QWidget, context);
    modal->show();
    return modal;
}
