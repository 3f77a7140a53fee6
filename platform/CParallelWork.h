#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <utility>

#include "platform/CBackgroundTask.h"

// Work split into numbered pieces, done on several threads at once: the calling thread and
// helper threads (background tasks, CBackgroundTask), each taking the next piece not yet taken
// until none is left. The helpers start with the first piece of work that can use them and then
// wait for the next, so that a job of several steps starts its threads once; they end with the
// object. A thread that cannot be started is simply not there: the calling thread always works
// too, so the pieces all get done with whatever threads there are.
//
// One thread at a time calls ForEach: the owner's, or threads that the owner orders among
// themselves (one after another ends). The owner destroys the object.
class CParallelWork {
  public:
    // How many threads can run at once: the processors the program may run on.
    static size_t Processors();

    // Work on up to `threads` threads in all, the caller's included (at least one).
    explicit CParallelWork(size_t threads);
    ~CParallelWork();
    CParallelWork(const CParallelWork&) = delete;
    CParallelWork& operator=(const CParallelWork&) = delete;

    // The most threads that ForEach uses, the caller's included.
    size_t Threads() const { return m_threads; }

    // Calls `body(piece)` for every piece in [0, count) and returns once every call has ended.
    // Calls for different pieces may overlap; each piece is done once. An exception that leaves
    // a call is thrown here once all have ended (the first of them, when several do); the pieces
    // not yet taken are then not done.
    template <class Body>
    void ForEach(size_t count, const Body& body) {
        Run(count, &body,
            [](const void* b, size_t piece) { (*static_cast<const Body*>(b))(piece); });
    }

    // The same on a work of its own of up to `threads` threads.
    template <class Body>
    static void ForEach(size_t count, size_t threads, const Body& body) {
        CParallelWork work(threads);
        work.ForEach(count, body);
    }

  private:
    using Invoke = void (*)(const void* body, size_t piece);
    void Run(size_t count, const void* body, Invoke invoke);
    void StartHelpers();
    void Help();
    // Takes pieces of the current job until none is left.
    void Work();

    const size_t m_threads;
    std::unique_ptr<CBackgroundTask<>[]> m_helpers;
    size_t m_started = 0;
    bool m_helpersAsked = false;

    // The current job; set under m_mutex before helpers are woken for it.
    const void* m_body = nullptr;
    Invoke m_invoke = nullptr;
    size_t m_count = 0;
    std::atomic<size_t> m_next{0};
    std::atomic<bool> m_failed{false};

    std::mutex m_mutex;
    std::condition_variable m_wake;  // a job or the end, for helpers
    std::condition_variable m_done;  // the last busy helper is done
    uint64_t m_job = 0;              // how many jobs have begun
    bool m_open = false;             // helpers may join the current job
    size_t m_busy = 0;               // helpers at work on it
    bool m_stopping = false;
    std::exception_ptr m_error;
};
