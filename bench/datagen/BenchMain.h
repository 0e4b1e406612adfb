// The main of the benchmark programs.
#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <benchmark/benchmark.h>

#include <functional>

namespace datagen {

// Runs the benchmarks the command line names inside an application of type App (windows
// offscreen unless QT_QPA_PLATFORM says otherwise). `setUp` runs first; when it fails the
// program ends with 1, as it does for an argument the benchmark library does not know.
template <class App> int runBenchmarks(int argc, char **argv, const std::function<bool()> &setUp = {})
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    App app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (setUp && !setUp())
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace datagen
