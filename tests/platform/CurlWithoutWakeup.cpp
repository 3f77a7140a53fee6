// A stand-in for libcurl that lacks one function the program needs (curl_multi_wakeup, which
// libcurl before 7.68 does not have). Every other function only counts its calls and fails.
#include <atomic>

namespace {

std::atomic<int> g_calls{0};

int Failed() {
    ++g_calls;
    return 2;  // CURLE_FAILED_INIT, CURLM_BAD_HANDLE
}

}  // namespace

extern "C" {

// How many times any function of the library has been called.
__attribute__((visibility("default"))) int grimlore_curl_stand_in_calls() {
    return g_calls.load();
}

__attribute__((visibility("default"))) int curl_global_init(long) {
    return Failed();
}
__attribute__((visibility("default"))) void curl_global_cleanup() {
    Failed();
}
__attribute__((visibility("default"))) void* curl_easy_init() {
    Failed();
    return nullptr;
}
__attribute__((visibility("default"))) void curl_easy_cleanup(void*) {
    Failed();
}
__attribute__((visibility("default"))) int curl_easy_setopt(void*, int, ...) {
    return Failed();
}
__attribute__((visibility("default"))) int curl_easy_getinfo(void*, int, ...) {
    return Failed();
}
__attribute__((visibility("default"))) int curl_easy_pause(void*, int) {
    return Failed();
}
__attribute__((visibility("default"))) void* curl_multi_init() {
    Failed();
    return nullptr;
}
__attribute__((visibility("default"))) int curl_multi_cleanup(void*) {
    return Failed();
}
__attribute__((visibility("default"))) int curl_multi_add_handle(void*, void*) {
    return Failed();
}
__attribute__((visibility("default"))) int curl_multi_remove_handle(void*, void*) {
    return Failed();
}
__attribute__((visibility("default"))) int curl_multi_perform(void*, int*) {
    return Failed();
}
__attribute__((visibility("default"))) int curl_multi_poll(void*, void*, unsigned, int, int*) {
    return Failed();
}
__attribute__((visibility("default"))) void* curl_multi_info_read(void*, int*) {
    Failed();
    return nullptr;
}

}  // extern "C"
