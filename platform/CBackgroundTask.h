#pragma once

#include <exception>
#include <optional>
#include <system_error>
#include <thread>
#include <type_traits>
#include <utility>

#include "platform/CThreadStarter.h"

// A function run on a thread of its own while the thread that started it goes on: how the
// program does work in the background. (The download worker, which the window polls without
// waiting, is a CWinThread instead.)
//
// Who waits, and when: the task's owner, always. Wait() returns once the function has ended;
// Get() waits the same way, then gives what the function returned or throws the exception
// that left it; the destructor waits when the owner has not. A task is never detached: its
// thread has ended before the task object goes, so what the function uses need live no longer
// than the task. The owner's thread sleeps while it waits; it never spins.
//
// When the system cannot start a thread, Start throws std::system_error, as
// std::async(std::launch::async, ...) does: the function never runs and the task stays
// unstarted, so that the caller can do the work itself or go without it.
//
// A task runs one function, once. Its members are called by its owner: one thread, or
// threads the owner orders among themselves.
template <class Result = void>
class CBackgroundTask {
  public:
    CBackgroundTask() = default;
    ~CBackgroundTask() { Wait(); }
    CBackgroundTask(const CBackgroundTask&) = delete;
    CBackgroundTask& operator=(const CBackgroundTask&) = delete;

    // Starts `function` (copyable, called with no arguments, giving a Result) on a new
    // thread. Only on a task that has not been started.
    template <class Function>
    void Start(Function function) {
        const bool started = CThreadStarter::Current().Start(m_thread, [this, function]() mutable {
            try {
                if constexpr (std::is_void_v<Result>) {
                    function();
                } else {
                    m_result.emplace(function());
                }
            } catch (...) {
                m_exception = std::current_exception();
            }
        });
        if (!started) {
            throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again),
                                    "no thread for a background task");
        }
        m_started = true;
    }

    // Whether Start started the function (which may have ended since).
    bool Started() const { return m_started; }

    // Returns once the function has ended; at once when it was never started.
    void Wait() {
        if (m_thread.joinable()) {
            m_thread.join();
        }
    }

    // Waits, then gives what the function returned or throws what left it. Once, on a started
    // task (a task of no result that never started just returns).
    Result Get() {
        Wait();
        if (m_exception) {
            std::rethrow_exception(std::exchange(m_exception, nullptr));
        }
        if constexpr (!std::is_void_v<Result>) {
            return std::move(*m_result);
        }
    }

  private:
    // Written by the task's thread, read by the owner once it has joined that thread.
    std::optional<std::conditional_t<std::is_void_v<Result>, bool, Result>> m_result;
    std::exception_ptr m_exception;
    bool m_started = false;
    std::thread m_thread;
};
