#pragma once

// The programs' main: the Qt application object the measured code needs
// (drawn offscreen unless a platform is set), then Google Benchmark.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QtGlobal>

#include <functional>

template <class Application>
int runBenchmarks(int argc, char **argv, const std::function<void()> &beforeRuns = {},
                  const std::function<void()> &afterRuns = {})
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    if (beforeRuns)
        beforeRuns();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (afterRuns)
        afterRuns();
    return 0;
}
