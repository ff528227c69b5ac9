/*
 * Counts the cores in the process's affinity mask, falling back to the hardware's thread count
 * where no mask is had.
 */
#include "count/worker_pool.h"

#include <algorithm>
#include <bit>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#elif defined(__linux__)
#include <sched.h>
#endif

namespace koravel {

unsigned usableCores()
{
#ifdef _WIN32
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0)
        return static_cast<unsigned>(std::popcount(static_cast<unsigned long long>(process)));
#elif defined(__linux__)
    cpu_set_t cores;
    // Fails with EINVAL where the kernel's mask is wider than cpu_set_t, which holds 1024 cores.
    if (sched_getaffinity(0, sizeof cores, &cores) == 0 && CPU_COUNT(&cores) > 0)
        return static_cast<unsigned>(CPU_COUNT(&cores));
#endif
    // hardware_concurrency gives 0 when it cannot tell.
    return std::max(1U, std::thread::hardware_concurrency());
}

}  // namespace koravel
