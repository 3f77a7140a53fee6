#include "app/CFontConfigLoader.h"

#include <fontconfig/fontconfig.h>

#include <future>
#include <mutex>
#include <system_error>

namespace {

std::mutex g_mutex;
// Waited for at the latest when the program ends.
std::future<void> g_loading;

}  // namespace

void CFontConfigLoader::BeginLoading() {
    const std::lock_guard lock(g_mutex);
    if (g_loading.valid()) {
        return;
    }
    try {
        // The library is thread-safe; a failure here is met again, and reported, by Qt.
        g_loading = std::async(std::launch::async, [] { FcInit(); });
    } catch (const std::system_error&) {
        // No thread to read on: Qt reads it when it needs it.
    }
}

void CFontConfigLoader::WaitLoaded() {
    const std::lock_guard lock(g_mutex);
    if (g_loading.valid()) {
        g_loading.wait();
    }
}
