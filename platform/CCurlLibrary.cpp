#include "platform/CCurlLibrary.h"

#include <dlfcn.h>

#include <atomic>
#include <mutex>

#include "platform/CCurlFunctions.h"

namespace {

// The library's ABI name has been the same since 2006.
constexpr const char* kCurlLibrary = "libcurl.so.4";

template <class Function>
void Find(void* library, const char* name, Function& entry) {
    entry = reinterpret_cast<Function>(dlsym(library, name));
}

CCurlFunctions LoadFunctions() {
    CCurlFunctions curl;
    void* library = dlopen(kCurlLibrary, RTLD_LAZY | RTLD_LOCAL);
    if (library == nullptr) {
        return curl;
    }
    Find(library, "curl_global_init", curl.global_init);
    Find(library, "curl_global_cleanup", curl.global_cleanup);
    Find(library, "curl_easy_init", curl.easy_init);
    Find(library, "curl_easy_cleanup", curl.easy_cleanup);
    Find(library, "curl_easy_setopt", curl.easy_setopt);
    Find(library, "curl_easy_getinfo", curl.easy_getinfo);
    Find(library, "curl_easy_pause", curl.easy_pause);
    Find(library, "curl_multi_init", curl.multi_init);
    Find(library, "curl_multi_cleanup", curl.multi_cleanup);
    Find(library, "curl_multi_add_handle", curl.multi_add_handle);
    Find(library, "curl_multi_remove_handle", curl.multi_remove_handle);
    Find(library, "curl_multi_perform", curl.multi_perform);
    Find(library, "curl_multi_poll", curl.multi_poll);
    Find(library, "curl_multi_wakeup", curl.multi_wakeup);
    Find(library, "curl_multi_info_read", curl.multi_info_read);
    return curl;
}

// Guards the loading of the table, the started flag and the library's initialisation and
// clean-up.
std::mutex g_mutex;
bool g_started = false;
// The table is filled once, by the first Startup that finds the library whole, on whatever
// thread that runs (start-up, or a transfer on the download worker). It is published complete
// and never written again, so that Loaded() hands it out without a lock.
CCurlFunctions g_table;
std::atomic<const CCurlFunctions*> g_published{nullptr};
const CCurlFunctions kNoFunctions;

// The loaded table, loading it unless that has been done; null while the library or one of its
// functions cannot be found (a later call looks again). Under g_mutex.
const CCurlFunctions* LoadOnce() {
    if (const CCurlFunctions* table = g_published.load(std::memory_order_relaxed)) {
        return table;
    }
    const CCurlFunctions found = LoadFunctions();
    if (!found.Complete()) {
        return nullptr;
    }
    g_table = found;
    g_published.store(&g_table, std::memory_order_release);
    return &g_table;
}

}  // namespace

bool CCurlFunctions::Complete() const {
    return global_init != nullptr && global_cleanup != nullptr && easy_init != nullptr &&
           easy_cleanup != nullptr && easy_setopt != nullptr && easy_getinfo != nullptr &&
           easy_pause != nullptr && multi_init != nullptr && multi_cleanup != nullptr &&
           multi_add_handle != nullptr && multi_remove_handle != nullptr &&
           multi_perform != nullptr && multi_poll != nullptr && multi_wakeup != nullptr &&
           multi_info_read != nullptr;
}

const CCurlFunctions& CCurlFunctions::Loaded() {
    const CCurlFunctions* table = g_published.load(std::memory_order_acquire);
    return table != nullptr ? *table : kNoFunctions;
}

bool CCurlLibrary::Startup() {
    const std::lock_guard lock(g_mutex);
    if (g_started) {
        return true;
    }
    const CCurlFunctions* curl = LoadOnce();
    if (curl == nullptr || curl->global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        return false;
    }
    g_started = true;
    return true;
}

void CCurlLibrary::Cleanup() {
    const std::lock_guard lock(g_mutex);
    if (g_started) {
        CCurlFunctions::Loaded().global_cleanup();
        g_started = false;
    }
}

bool CCurlLibrary::IsStarted() {
    const std::lock_guard lock(g_mutex);
    return g_started;
}
