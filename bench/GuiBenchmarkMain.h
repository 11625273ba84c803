#pragma once
#include <QGuiApplication>

#include <benchmark/benchmark.h>

// Benchmarks draw offscreen unless QT_QPA_PLATFORM says otherwise.
inline void offscreenUnlessSet()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// The main of a benchmark that needs the GUI application (fonts, painting,
// PDF output), offscreen unless QT_QPA_PLATFORM says otherwise.
inline int runGuiBenchmarks(int argc, char **argv)
{
    offscreenUnlessSet();
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
