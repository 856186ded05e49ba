#pragma once

// What the benchmarks read of this process's own memory.
#include <malloc.h>

#include <fstream>
#include <string>

// A field of /proc/self/status ("VmRSS", "VmHWM") in kB; 0 when it is absent.
inline long statusKB(const char *field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.rfind(key, 0) == 0)
            return std::stol(line.substr(key.size()));
    }
    return 0;
}

// Gives freed memory back first and starts the peak (VmHWM) over at the
// memory in use now, so a peak counts what one operation holds, not what an
// earlier one left in the allocator.
inline void resetPeak()
{
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
}
