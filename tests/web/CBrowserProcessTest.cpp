#include "web/CBrowserProcess.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "platform/ThreadSanitizer.h"
#include "tests/support/CTemporaryFolder.h"

namespace {

// How many times this process has prepared to fork through fork(), which runs the handlers
// that libraries register: a process made with _Fork runs none.
std::atomic<int> g_forkPreparations{0};

void CountForkPreparation() {
    ++g_forkPreparations;
}

// What our end of the message pipe gives within a generous time, up to a line feed.
std::string ReadMessage(int fd) {
    std::string message;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (message.empty() || message.back() != '\n') {
        pollfd ready{fd, POLLIN, 0};
        if (std::chrono::steady_clock::now() > deadline || ::poll(&ready, 1, 1000) < 0) {
            break;
        }
        char buffer[256];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) {
            break;
        }
        if (n > 0) {
            message.append(buffer, static_cast<size_t>(n));
        }
    }
    return message;
}

// A stand-in browser that answers one command on its pipe and ends: started, driven and let
// go, after which its keeper removes the profile folder. None of it runs a fork handler.
TEST(CBrowserProcessTest, ABrowserIsDrivenOverItsPipeAndItsProfileGoesWhenItHasEnded) {
    static const int registered = ::pthread_atfork(&CountForkPreparation, nullptr, nullptr);
    ASSERT_EQ(registered, 0);
    CTemporaryFolder temp;
    temp.Write("browser", "#!/bin/sh\nread -r command <&3\nprintf 'got %s\\n' \"$command\" >&4\n");
    ::chmod((temp / "browser").c_str(), 0755);
    temp.MakeFolder("profile");
    temp.Write("profile/Preferences", "{}");
    [[maybe_unused]] const int preparations = g_forkPreparations;
    {
        std::unique_ptr<CBrowserProcess> browser =
            CBrowserProcess::Start(temp / "browser", {}, temp / "profile");
        ASSERT_NE(browser, nullptr);
        EXPECT_GT(browser->ProcessId(), 0);
        const std::string command = "Page.navigate\n";
        ASSERT_EQ(browser->WriteCommands(command.data(), command.size()),
                  static_cast<ssize_t>(command.size()));
        EXPECT_EQ(ReadMessage(browser->MessageFd()), "got Page.navigate\n");
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::filesystem::exists(temp / "profile") &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_FALSE(std::filesystem::exists(temp / "profile"));
#ifndef GRIMLORE_THREAD_SANITIZER
    EXPECT_EQ(g_forkPreparations, preparations);
#endif
}

// A browser that closes its pipe and goes on running: its profile is in use until it ends,
// however long the keeper has waited, and removed once it has ended.
TEST(CBrowserProcessTest, AReleasedBrowserKeepsItsProfileForAsLongAsItRuns) {
    // Well past the keeper's quick checks (200 of 50 ms) and its wait for helpers (2 s).
    constexpr auto kLongRun = std::chrono::seconds(16);
    CTemporaryFolder temp;
    temp.Write("browser", "#!/bin/sh\nexec 3<&- 4>&-\nwhile [ ! -e \"$1\" ]; do sleep 0.1; done\n");
    ::chmod((temp / "browser").c_str(), 0755);
    temp.MakeFolder("profile");
    temp.Write("profile/Preferences", "{}");
    const std::string stop = temp / "stop";
    pid_t pid = -1;
    {
        std::unique_ptr<CBrowserProcess> browser =
            CBrowserProcess::Start(temp / "browser", {stop}, temp / "profile");
        ASSERT_NE(browser, nullptr);
        pid = browser->ProcessId();
        // The browser has closed its pipe once its message end reads as ended.
        EXPECT_EQ(ReadMessage(browser->MessageFd()), "");
    }
    std::this_thread::sleep_for(kLongRun);
    EXPECT_EQ(::kill(pid, 0), 0) << "the browser ended by itself";
    EXPECT_TRUE(std::filesystem::exists(temp / "profile/Preferences"));
    temp.Write("stop", "");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::filesystem::exists(temp / "profile") &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_FALSE(std::filesystem::exists(temp / "profile"));
}

}  // namespace
