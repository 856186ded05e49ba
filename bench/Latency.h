#pragma once

// Per-operation timing for the benchmarks: each iteration is one user action,
// timed on its own, and the run reports the median, p90 and p99 of those
// single times (not an average of averages).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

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
        std::sort(m_samples.begin(), m_samples.end());
        auto at = [&](double share) {
            const size_t index = std::min(m_samples.size() - 1, static_cast<size_t>(share * double(m_samples.size())));
            return m_samples[index] * 1000.0;
        };
        m_state.counters["p50_ms"] = at(0.50);
        m_state.counters["p90_ms"] = at(0.90);
        m_state.counters["p99_ms"] = at(0.99);
        m_state.counters["max_ms"] = m_samples.back() * 1000.0;
    }

    Latency(const Latency &) = delete;
    Latency &operator=(const Latency &) = delete;

private:
    benchmark::State &m_state;
    std::vector<double> m_samples;
};
