#include "app/screens/main_page/settings/change_language_dialog.h"

#include "app/components/select_dialog.h"
#include "i18n/locale_settings.h"

#include <array>

namespace {

struct Language {
    const char *code;
    const char16_t *name;
};

// In locale order; each name is written in its own language.
constexpr std::array<Language, 5> languages{{
    {"en", u"English"},
    {"de", u"Deutsch"},
    {"es", u"Español"},
    {"fr", u"Français"},
    {"it", u"Italiano"},
}};

} // namespace

VTModal *showChangeLanguageDialog(QWidget *context)
{
    QStringList names;
    for (const Language &language : languages)
        names << QString::fromUtf16(language.name);
    const auto choose = [](int index) {
        LocaleSettings::instance().setLocaleRaw(QLatin1String(languages[std::size_t(index)].code));
    };
    return showSelectDialog(context, choose, names, translate(u"common.change_language"),
                            int(LocaleSettings::instance().currentLocale()));
}
