#include "app/CFontConfigLoader.h"

#include <fontconfig/fontconfig.h>
#include <sched.h>

#include <mutex>
#include <system_error>

#include "platform/CBackgroundTask.h"

namespace {

// Below this many processors for the program, the worker only takes time from the main thread
// and the display server, which start at the same moment.
constexpr int kMinimumProcessors = 3;

int UsableProcessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) {
        return 1;
    }
    return CPU_COUNT(&set);
}

std::mutex g_mutex;
// Waited for at the latest when the program ends.
CBackgroundTask<> g_loading;

}  // namespace

void CFontConfigLoader::BeginLoading() {
    const std::lock_guard lock(g_mutex);
    if (g_loading.Started() || UsableProcessors() < kMinimumProcessors) {
        return;
    }
    try {
        // The library is thread-safe; a failure here is met again, and reported, by Qt.
        g_loading.Start([] { FcInit(); });
    } catch (const std::system_error&) {
        // No thread to read on: Qt reads it when it needs it.
    }
}

void CFontConfigLoader::WaitLoaded() {
    const std::lock_guard lock(g_mutex);
    g_loading.Wait();
}
