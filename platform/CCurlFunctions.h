#pragma once

// The libcurl functions the program uses, as one typed table. Only the networking sources of
// platform/ include this header: curl's own headers stay out of every other one.
#include <curl/curl.h>

struct CCurlFunctions {
    decltype(&curl_global_init) global_init = nullptr;
    decltype(&curl_global_cleanup) global_cleanup = nullptr;
    decltype(&curl_easy_init) easy_init = nullptr;
    decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&curl_easy_setopt) easy_setopt = nullptr;
    decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&curl_easy_pause) easy_pause = nullptr;
    decltype(&curl_multi_init) multi_init = nullptr;
    decltype(&curl_multi_cleanup) multi_cleanup = nullptr;
    decltype(&curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&curl_multi_perform) multi_perform = nullptr;
    decltype(&curl_multi_poll) multi_poll = nullptr;
    decltype(&curl_multi_wakeup) multi_wakeup = nullptr;
    decltype(&curl_multi_info_read) multi_info_read = nullptr;

    // True when every entry was found.
    bool Complete() const;
    // The table of the loaded library; every entry null until CCurlLibrary::Startup has first
    // succeeded. It is loaded once and never changes after, so any thread may read it without
    // a lock, whatever another thread's Startup or Cleanup does meanwhile.
    static const CCurlFunctions& Loaded();
};
