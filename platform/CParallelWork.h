#pragma once

#include <atomic>
#include <cstddef>
#include <exception>
#include <memory>
#include <system_error>

#include "platform/CBackgroundTask.h"

// Work split into numbered pieces, done on several threads at once: the calling thread and
// background tasks (CBackgroundTask), each taking the next piece not yet taken until none is
// left. A thread that cannot be started is simply not there: the calling thread always works
// too, so the pieces all get done with whatever threads there are.
class CParallelWork {
  public:
    // How many threads can run at once: the processors the program may run on.
    static size_t Threads();

    // Calls `body(piece)` for every piece in [0, count), on up to `threads` threads, and
    // returns once every call has ended. Calls for different pieces may overlap; each piece is
    // done once. An exception that leaves a call is thrown here once all have ended (the first
    // of them, when several do); the pieces not yet taken are then not done.
    template <class Body>
    static void ForEach(size_t count, size_t threads, const Body& body) {
        if (count == 0) {
            return;
        }
        std::atomic<size_t> next{0};
        std::atomic<bool> failed{false};
        auto work = [&next, &failed, count, &body]() {
            for (;;) {
                const size_t piece = next.fetch_add(1, std::memory_order_relaxed);
                if (piece >= count || failed.load(std::memory_order_relaxed)) {
                    return;
                }
                try {
                    body(piece);
                } catch (...) {
                    failed.store(true, std::memory_order_relaxed);
                    throw;
                }
            }
        };
        const size_t helpers = (threads < count ? threads : count) - (threads > 0 ? 1 : 0);
        std::unique_ptr<CBackgroundTask<>[]> tasks(new CBackgroundTask<>[helpers]);
        for (size_t i = 0; i < helpers; ++i) {
            try {
                tasks[i].Start(work);
            } catch (const std::system_error&) {
                break;  // no more threads: those started, and this one, do the rest
            }
        }
        std::exception_ptr first;
        try {
            work();
        } catch (...) {
            first = std::current_exception();
        }
        for (size_t i = 0; i < helpers; ++i) {
            if (!tasks[i].Started()) {
                break;
            }
            try {
                tasks[i].Get();
            } catch (...) {
                if (!first) {
                    first = std::current_exception();
                }
            }
        }
        if (first) {
            std::rethrow_exception(first);
        }
    }
};
