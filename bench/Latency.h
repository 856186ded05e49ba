#pragma once

// Per-operation timing for the benchmarks: each iteration is one user action,
// timed on its own, and the run reports the median, p90 and p99 of those
// single times (not an average of averages).
#include "BenchMain.h"
#include "Percentile.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

// A benchmark of single operations: each repetition times one action
// (Latency or SetIterationTime), and the report keeps their median, p90 and
// p99 in milliseconds.
inline benchmark::internal::Benchmark *singleOperations(benchmark::internal::Benchmark *b, int repetitions)
{
    return repeatByDefault(b->UseManualTime()->Iterations(1), repetitions)
        ->ComputeStatistics("p90", [](const std::vector<double> &v) { return percentile(v, 0.90); })
        ->ComputeStatistics("p99", [](const std::vector<double> &v) { return percentile(v, 0.99); })
        ->ReportAggregatesOnly(true)
        ->Unit(benchmark::kMillisecond);
}

class Latency {
public:
    explicit Latency(benchmark::State &state) : m_state(state)
    {
        m_samples.reserve(static_cast<size_t>(state.max_iterations));
    }

    // Times one action and hands its time to the benchmark (UseManualTime).
    template <class Action> void measure(Action &&action)
    {
        const auto start = std::chrono::steady_clock::now();
        action();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        m_samples.push_back(took.count());
        m_state.SetIterationTime(took.count());
    }

    // Puts p50, p90, p99 and the maximum, in milliseconds, beside the result.
    ~Latency()
    {
        if (m_samples.empty())
            return;
        m_state.counters["p50_ms"] = percentile(m_samples, 0.50) * 1000.0;
        m_state.counters["p90_ms"] = percentile(m_samples, 0.90) * 1000.0;
        m_state.counters["p99_ms"] = percentile(m_samples, 0.99) * 1000.0;
        m_state.counters["max_ms"] = *std::max_element(m_samples.begin(), m_samples.end()) * 1000.0;
    }

    Latency(const Latency &) = delete;
    Latency &operator=(const Latency &) = delete;

private:
    benchmark::State &m_state;
    std::vector<double> m_samples;
};
