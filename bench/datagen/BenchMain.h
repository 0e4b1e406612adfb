// The main of the benchmark programs.
#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <benchmark/benchmark.h>

#include <functional>

namespace datagen {

// Runs the benchmarks the command line names inside an application of type App (windows
// offscreen unless QT_QPA_PLATFORM says otherwise); ends with 1 for an argument the benchmark
// library does not know. `setUp` runs first: what of it fails, each benchmark that needs it
// reports as its error, and the others run.
template <class App> int runBenchmarks(int argc, char **argv, const std::function<void()> &setUp = {})
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    App app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (setUp)
        setUp();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace datagen
