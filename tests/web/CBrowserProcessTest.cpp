#include "web/CBrowserProcess.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/CPipeMaker.h"
#include "platform/ThreadSanitizer.h"
#include "tests/support/CTemporaryFolder.h"

namespace {

using namespace std::string_literals;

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

// Whether `path` goes within a generous time, as the keeper removes a profile.
bool GoesAway(const std::string& path) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::filesystem::exists(path) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return !std::filesystem::exists(path);
}

std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The descriptors process `pid` holds, as /proc lists them.
std::set<int> DescriptorsOf(pid_t pid) {
    std::set<int> fds;
    std::error_code error;
    for (const auto& entry :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
        fds.insert(std::stoi(entry.path().filename().string()));
    }
    return fds;
}

// A descriptor that some library opened without close-on-exec, at the highest number the
// descriptor limit allows (at most 65535, to keep the table small); closed at the end.
class CStrayDescriptor {
  public:
    CStrayDescriptor() {
        rlimit limit{};
        ::getrlimit(RLIMIT_NOFILE, &limit);
        const int highest = static_cast<int>(std::min<rlim_t>(limit.rlim_cur, 65536) - 1);
        const int opened = ::open("/dev/null", O_RDONLY);
        m_fd = ::dup2(opened, highest);
        ::close(opened);
    }
    ~CStrayDescriptor() { ::close(m_fd); }
    CStrayDescriptor(const CStrayDescriptor&) = delete;
    CStrayDescriptor& operator=(const CStrayDescriptor&) = delete;
    int Get() const { return m_fd; }

  private:
    int m_fd;
};

// A browser that says it is ready and waits for commands that never come, until it is killed;
// a shell reading no script file of its own, whose redirections are all made (with no copy
// of a descriptor saved aside) before it says so, so that it holds nothing but what it was
// given.
const char* kWaitingBrowser = "/bin/sh";
const std::vector<std::string> kWaitingArguments = {"-c",
                                                    "exec <&3 >&4; echo ready; read -r command"};

TEST(CBrowserProcessTest, NoOtherDescriptorReachesTheBrowserOrItsKeeper) {
    const CStrayDescriptor stray;
    ASSERT_GT(stray.Get(), 4);
    CTemporaryFolder temp;
    temp.MakeFolder("profile");
    std::unique_ptr<CBrowserProcess> browser =
        CBrowserProcess::Start(kWaitingBrowser, kWaitingArguments, temp / "profile");
    ASSERT_NE(browser, nullptr);
    const pid_t browserId = browser->ProcessId();
    ASSERT_EQ(ReadMessage(browser->MessageFd()), "ready\n");
    EXPECT_EQ(DescriptorsOf(browserId), (std::set<int>{0, 1, 2, 3, 4}));

    const pid_t keeper = browser->Release();
    ASSERT_GT(keeper, 0);
    const std::set<int> kept = DescriptorsOf(keeper);
    EXPECT_EQ(kept.count(stray.Get()), 0u);
    EXPECT_EQ(kept, (std::set<int>{0, 1, 2, 3, 4}));
    ::kill(browserId, SIGKILL);
    EXPECT_TRUE(GoesAway(temp / "profile"));
}

// The keeper that a released browser leaves shows under its own name, both as the command name
// (ps -o comm, top) and as the whole argument line (ps -o args), from the moment Release gives
// its process id; it stays while the browser runs and goes, with the profile, once it has ended.
TEST(CBrowserProcessTest, AReleasedBrowsersKeeperIsNamedGrimloreKeeper) {
    CTemporaryFolder temp;
    temp.MakeFolder("profile");
    temp.Write("profile/Preferences", "{}");
    std::unique_ptr<CBrowserProcess> browser =
        CBrowserProcess::Start(kWaitingBrowser, kWaitingArguments, temp / "profile");
    ASSERT_NE(browser, nullptr);
    const pid_t browserId = browser->ProcessId();
    ASSERT_EQ(ReadMessage(browser->MessageFd()), "ready\n");
    const pid_t keeper = browser->Release();
    ASSERT_GT(keeper, 0);
    const std::string proc = "/proc/" + std::to_string(keeper);
    EXPECT_EQ(ReadWhole(proc + "/comm"), "grimlore-keeper\n");
    EXPECT_EQ(ReadWhole(proc + "/cmdline"), "grimlore-keeper\0"s);
    EXPECT_EQ(browser->Release(), -1);  // let go already
    browser.reset();
    EXPECT_TRUE(std::filesystem::exists(temp / "profile/Preferences"));

    ::kill(browserId, SIGKILL);
    EXPECT_TRUE(GoesAway(temp / "profile"));
}

// Pipes that fail at the first, second or third one made: the pipe of the browser's commands,
// that of its messages, and the one that reports its start.
class CFailingPipeMaker : public CPipeMaker {
  public:
    explicit CFailingPipeMaker(int failing) : m_failing(failing) {}
    bool Make(int (&fds)[2], int flags) override {
        if (++m_made == m_failing) {
            errno = EMFILE;
            return false;
        }
        return CPipeMaker::Make(fds, flags);
    }

  private:
    int m_failing;
    int m_made = 0;
    CScopedReplacement m_installed{*this};
};

// The file each descriptor of this process is open on.
std::vector<std::pair<int, std::pair<dev_t, ino_t>>> OpenFiles() {
    std::vector<std::pair<int, std::pair<dev_t, ino_t>>> files;
    for (int fd : DescriptorsOf(::getpid())) {
        struct stat info {};
        if (::fstat(fd, &info) == 0) {
            files.push_back({fd, {info.st_dev, info.st_ino}});
        }
    }
    return files;
}

// Leaves `value` in the stack below the caller, where the next call's variables will lie, as
// an earlier call leaves what it held there.
[[gnu::noinline]] void PaintStack(int value) {
    volatile int area[4096];
    for (volatile int& word : area) {
        word = value;
    }
}

TEST(CBrowserProcessTest, APipeThatCannotBeMadeClosesNoDescriptorOfTheProgram) {
    CTemporaryFolder temp;
    // Descriptors the program has open, such as a download being written and the settings
    // lock: low numbers and the numbers the browser's pipes would take.
    std::vector<int> opened;
    for (int i = 0; i < 12; ++i) {
        temp.Write("file" + std::to_string(i), "");
        opened.push_back(::open((temp / ("file" + std::to_string(i))).c_str(), O_RDONLY));
        ASSERT_GE(opened.back(), 0);
    }
    for (int failing : {1, 2, 3}) {
        SCOPED_TRACE("pipe " + std::to_string(failing) + " fails");
        temp.MakeFolder("profile");
        const auto before = OpenFiles();
        {
            CFailingPipeMaker pipes(failing);
            PaintStack(opened[failing]);
            EXPECT_EQ(CBrowserProcess::Start(kWaitingBrowser, kWaitingArguments, temp / "profile"),
                      nullptr);
        }
        EXPECT_EQ(OpenFiles(), before);  // each one still open on its file, and none more
        EXPECT_FALSE(std::filesystem::exists(temp / "profile"));
    }
    for (int fd : opened) {
        ::close(fd);
    }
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
    EXPECT_TRUE(GoesAway(temp / "profile"));
}

}  // namespace
