#pragma once

// The programs' main: the Qt application object the measured code needs
// (drawn offscreen unless a platform is set), then Google Benchmark.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QtGlobal>

#include <cstring>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// Benchmarks whose program picks their number of repetitions, and that
// number. Google Benchmark lets a benchmark's own repetitions win over
// --benchmark_repetitions, so they are set only when the flag is not given.
inline std::vector<std::pair<benchmark::internal::Benchmark *, int>> &defaultRepetitions()
{
    static std::vector<std::pair<benchmark::internal::Benchmark *, int>> list;
    return list;
}

// Use in place of ->Repetitions(count).
inline benchmark::internal::Benchmark *repeatByDefault(benchmark::internal::Benchmark *b, int count)
{
    defaultRepetitions().emplace_back(b, count);
    return b;
}

// One T shared by a program's benchmarks, made at its first use. A T that
// holds widgets must go before the application object: let go of it with
// Kept<T>::letGo() in afterRuns.
template <class T> class Kept {
public:
    static T &get()
    {
        if (!kept)
            kept = std::make_unique<T>();
        return *kept;
    }
    static void letGo() { kept.reset(); }

private:
    static inline std::unique_ptr<T> kept;
};

inline bool givesRepetitions(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--benchmark_repetitions", std::strlen("--benchmark_repetitions")) == 0)
            return true;
    return false;
}

// afterRuns is where whatever the benchmarks kept (windows, screens, folders)
// goes: before the application object does.
template <class Application>
int runBenchmarks(int argc, char **argv, const std::function<void()> &beforeRuns = {},
                  const std::function<void()> &afterRuns = {})
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!givesRepetitions(argc, argv)) {
        for (const auto &[b, count] : defaultRepetitions())
            b->Repetitions(count);
    }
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
