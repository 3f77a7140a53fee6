#pragma once

// Tells ThreadSanitizer, in a build that uses it, of an order between threads that it cannot
// see: one set up by a library built without the sanitizer, such as Qt's queue of posted
// events. HappensBefore(p) on one thread, then HappensAfter(p) on another once p has been
// handed over: what the first thread wrote before counts as seen by the second. Both do nothing
// in any other build.

#if defined(__SANITIZE_THREAD__)
#define GRIMLORE_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define GRIMLORE_THREAD_SANITIZER 1
#endif
#endif

#ifdef GRIMLORE_THREAD_SANITIZER
extern "C" void __tsan_acquire(void* addr);
extern "C" void __tsan_release(void* addr);
#endif

inline void HappensBefore([[maybe_unused]] void* handedOver) {
#ifdef GRIMLORE_THREAD_SANITIZER
    __tsan_release(handedOver);
#endif
}

inline void HappensAfter([[maybe_unused]] void* handedOver) {
#ifdef GRIMLORE_THREAD_SANITIZER
    __tsan_acquire(handedOver);
#endif
}
