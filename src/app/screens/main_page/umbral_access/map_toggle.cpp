/*
 * Switches the window between two fixed sizes by its current width: at exactly 800 the map counts
 * as hidden, so toggling widens.
 */
#include "app/screens/main_page/umbral_access/map_toggle.h"

#include <QWidget>

namespace {
constexpr int widestWithoutMap = 800;
constexpr QSize withoutMap(600, 720);
constexpr QSize withMap(1200, 720);
} // namespace

bool screenBigEnoughForMap(const QWidget *context)
{
    return context->window()->width() > widestWithoutMap;
}

void toggleMap(QWidget *context)
{
    context->window()->resize(screenBigEnoughForMap(context) ? withoutMap : withMap);
}
