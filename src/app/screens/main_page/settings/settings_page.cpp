#include "app/screens/main_page/settings/settings_page.h"

#include "app/components/vt_modal.h"
#include "i18n/locale_settings.h"

VTModal *showSettingsDialog(QWidget *context)
{
    auto *modal = new VTModal(translate(u"settings.application_settings"), new QWidget, context);
    modal->show();
    return modal;
}
