#pragma once

#include "figures_output.h"
#include "shared/process_scope.h"
#include "verdict.h"

#include <QApplication>
#include <QStandardPaths>

#include <benchmark/benchmark.h>

// Runs the registered benchmarks in an offscreen application that keeps its files apart from the
// user's, with the figures and then the verdicts on the real standard output. The client's objects
// end with the scope, before the application object.
inline int runOffscreenBenchmarks(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    const ProcessScope scope;
    QApplication::setApplicationName(QStringLiteral("veltrane-qovr-bench"));
    FiguresOutput figures;
    benchmark::Initialize(&argc, argv);
    benchmark::ConsoleReporter console(figures.reporterOptions());
    console.SetOutputStream(&figures.stream());
    console.SetErrorStream(&figures.stream());
    benchmark::RunSpecifiedBenchmarks(&console);
    benchmark::Shutdown();
    Verdicts::print(figures.stream());
    return 0;
}
