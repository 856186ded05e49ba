#pragma once

#include <chrono>
#include <ctime>
#include <thread>

// CPU time of every thread of the process, in seconds, once the threads that
// helped with the last piece of work have gone idle. The kernel adds a
// running thread's latest stretch to the process's total only when it stops
// or at a tick: read at once, a helper still finishing would leave its last
// stretch out (up to a tick), and the readings would favour work spread on
// helpers over work waited for.
inline double settledProcessCpu()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}
