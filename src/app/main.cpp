#include "app/client_start.h"

#include <QApplication>

#include <algorithm>
#include <string_view>

namespace {

// Help is printed before any window opens, so it must not need a display: a terminal reached over
// ssh has none, and without one the application object cannot be made.
bool asksForHelp(int argc, char *argv[])
{
    constexpr std::string_view helpOptions[] {"-h", "-?", "--help", "--help-all"};
    return std::any_of(argv + 1, argv + argc,
        [&](const char *argument) { return std::ranges::find(helpOptions, argument) != std::end(helpOptions); });
}

} // namespace

int main(int argc, char *argv[])
{
    if (asksForHelp(argc, argv))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::unique_ptr<MainAppOnDesktop> window;
    startProgram(app, window);
    return app.exec();
}
