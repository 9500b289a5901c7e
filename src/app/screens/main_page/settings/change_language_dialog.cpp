/*
 * Lists the display names in the order of kAppLocales, so that a row's index is also the index of
 * its locale.
 */
#include "app/screens/main_page/settings/change_language_dialog.h"

#include "app/components/select_dialog.h"
#include "app/providers/veltrane_preferences.h"
#include "i18n/app_locale.h"
#include "i18n/locale_settings.h"

VTModal *showChangeLanguageDialog(QWidget *context)
{
    QStringList names;
    for (const AppLocale locale : kAppLocales)
        names << displayName(locale);
    const auto choose = [](int index) {
        const QString code = languageCode(kAppLocales[std::size_t(index)]);
        LocaleSettings::instance().setLocaleRaw(code);
        VeltranePreferences::setLanguage(code);
    };
    // The current locale's enum value serves as the marked row, so kAppLocales has to keep the
    // order of the enum.
    return showSelectDialog(
        context, choose, names, translate(u"common.change_language"), int(LocaleSettings::instance().currentLocale()));
}
