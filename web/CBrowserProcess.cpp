#include "web/CBrowserProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/CDescriptorCloser.h"
#include "platform/CPipeMaker.h"
#include "platform/ThreadSanitizer.h"

extern char** environ;

namespace {

// The descriptors of the browser's pipe, as the browser expects them.
constexpr int kBrowserCommandFd = 3;
constexpr int kBrowserMessageFd = 4;
// Where a started program reports a failed exec, until the exec closes it; a keeper holds it
// open until it has taken its name.
constexpr int kReportFd = 5;
// Our own descriptors are moved to this number or above, clear of the numbers given to a
// started program: a close-on-exec descriptor that already had number 3 or 4 would stay
// close-on-exec when duplicated onto itself.
constexpr int kFirstOwnFd = 10;

// What the helper processes report through the report pipe.
enum ReportKind : int { kStarted = 1, kForkFailed = 2, kExecFailed = 3 };
struct Report {
    int kind;
    int value;
};

// How often a keeper looks whether the browser has gone once its pipe has closed, and how
// often once the browser has taken longer than its first checks; how many times it looks for
// the browser's helpers after the browser has ended; and how many times it tries to remove
// the profile (a helper may still be writing into it).
constexpr long kCheckNanoseconds = 50L * 1000 * 1000;
constexpr long kSlowCheckSeconds = 1;
constexpr int kMainProcessChecks = 200;
constexpr int kHelperChecks = 40;
constexpr int kRemoveAttempts = 50;

constexpr const char* kRemoveProgram = "/bin/rm";

// The keeper's name, as its command name (at most 15 bytes, what ps and top show) and as its
// whole argument line; the variables that hand it the browser's process id and profile folder
// when it runs as a program of its own; and where it finds this program's executable.
constexpr const char* kKeeperName = "grimlore-keeper";
constexpr const char* kKeeperBrowserVariable = "GRIMLORE_KEEPER_BROWSER";
constexpr const char* kKeeperProfileVariable = "GRIMLORE_KEEPER_PROFILE";
// The browser's start time as its /proc stat file gave it (field 22); 0 or missing: unknown.
constexpr const char* kKeeperStartedVariable = "GRIMLORE_KEEPER_STARTED";
constexpr const char* kOwnProgram = "/proc/self/exe";

int MoveAbove(int fd) {
    if (fd < 0) {
        return -1;
    }
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, kFirstOwnFd);
    ::close(fd);
    return moved;
}

void CloseIfOpen(int& fd) {
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

// A pipe whose both ends are close-on-exec and numbered kFirstOwnFd or above.
bool MakePipe(int (&fds)[2]) {
    int raw[2];
    if (!CPipeMaker::Current().Make(raw, O_CLOEXEC)) {
        fds[0] = fds[1] = -1;
        return false;
    }
    fds[0] = MoveAbove(raw[0]);
    fds[1] = MoveAbove(raw[1]);
    if (fds[0] < 0 || fds[1] < 0) {
        CloseIfOpen(fds[0]);
        CloseIfOpen(fds[1]);
        return false;
    }
    return true;
}

int OpenDevNull() {
    return MoveAbove(::open("/dev/null", O_RDWR | O_CLOEXEC));
}

void SetNonBlocking(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) {
        ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    }
}

// What follows runs in a forked copy of this process. The copy has only the thread that
// forked it: a lock another thread held (of malloc, stdio, the environment, the dynamic
// loader) stays taken there for ever, so only async-signal-safe functions may be called. No
// memory is allocated, nothing of stdio, std::string or getenv is used, and nothing throws;
// everything the copies need (paths, argument and environment arrays, descriptors, the
// descriptor limit) is made before the fork. Processes are made by ForkCopy with _Fork, which,
// unlike fork, runs no fork handlers and is async-signal-safe itself, so that a copy can make
// the next one (only a ThreadSanitizer build uses fork, see ForkCopy).
//
// The calls made in the copies, all async-signal-safe: _Fork, setsid, setpgid, sigemptyset,
// sigprocmask, dup2, fcntl, close, open, read, write, kill, lstat, nanosleep, waitpid, prctl,
// execve and _exit (and errno), and those of CDescriptorCloser::CloseFrom.

// A new process, a copy of this one with only the calling thread. ThreadSanitizer's runtime,
// whose wrappers of close, read, write and the like run in the copy too, readies itself for
// the copy only in fork, which it intercepts: its builds use that.
pid_t ForkCopy() {
#ifdef GRIMLORE_THREAD_SANITIZER
    return ::fork();
#else
    return ::_Fork();
#endif
}

void WriteReport(int fd, int kind, int value) {
    const Report report{kind, value};
    while (::write(fd, &report, sizeof report) < 0 && errno == EINTR) {
    }
}

// Standard input and output to /dev/null, the default signal mask.
bool PrepareChild(int devNull) {
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    return ::dup2(devNull, STDIN_FILENO) >= 0 && ::dup2(devNull, STDOUT_FILENO) >= 0 &&
           ::dup2(devNull, STDERR_FILENO) >= 0;
}

// Whether process `pid` has ended (gone, or a zombie that no one has reaped yet).
// `statPath` is its /proc stat file. `started` is the process's start time as first seen
// here, 0 until then: a process of that number that started at another time is another
// program, which took the number of the ended one.
bool ProcessEnded(pid_t pid, const char* statPath, unsigned long long& started) {
    if (::kill(pid, 0) != 0 && errno == ESRCH) {
        return true;
    }
    const int fd = ::open(statPath, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return true;
    }
    char buffer[512];
    const ssize_t n = ::read(fd, buffer, sizeof buffer - 1);
    ::close(fd);
    if (n <= 0) {
        return true;
    }
    buffer[n] = '\0';
    // "pid (name) state ...": the state, field 3, follows the last ')'.
    const char* state = nullptr;
    for (ssize_t i = 0; i < n; ++i) {
        if (buffer[i] == ')') {
            state = buffer + i;
        }
    }
    if (state == nullptr || state[1] == '\0' || state[2] == 'Z' || state[2] == 'X') {
        return true;
    }
    constexpr int kStateField = 3;
    constexpr int kStartTimeField = 22;
    const char* field = state + 2;
    for (int k = kStateField; k < kStartTimeField && field != nullptr; ++k) {
        field = std::strchr(field, ' ');
        if (field != nullptr) {
            ++field;
        }
    }
    unsigned long long startTime = 0;
    for (; field != nullptr && *field >= '0' && *field <= '9'; ++field) {
        startTime = startTime * 10 + static_cast<unsigned long long>(*field - '0');
    }
    if (started == 0) {
        started = startTime;
    }
    return startTime != started;
}

// Runs `body` in a new process of its own session that is no child of this one (the
// intermediate process that forks it ends at once). `body` is given the report pipe's write
// end and must not return. Gives the new process's id, or -1; `failure` gets the error number
// of a failed start, also one that `body` reported.
template <class Body>
pid_t StartDetached(const Body& body, int& failure) {
    failure = 0;
    int report[2];
    if (!MakePipe(report)) {
        failure = errno;
        return -1;
    }
    const pid_t child = ForkCopy();
    if (child == 0) {
        ::setsid();
        const pid_t grandchild = ForkCopy();
        if (grandchild == 0) {
            // A process group of its own, which its own helper processes join.
            ::setpgid(0, 0);
            ::close(report[0]);
            body(report[1]);
            ::_exit(127);
        }
        WriteReport(report[1], grandchild > 0 ? kStarted : kForkFailed,
                    grandchild > 0 ? grandchild : errno);
        ::_exit(0);
    }
    const int forkError = errno;
    ::close(report[1]);
    if (child < 0) {
        ::close(report[0]);
        failure = forkError;
        return -1;
    }
    while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    // The pipe ends once the new process has run its program (close-on-exec) or given up.
    pid_t started = -1;
    Report r{};
    for (;;) {
        const ssize_t n = ::read(report[0], &r, sizeof r);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n != static_cast<ssize_t>(sizeof r)) {
            break;
        }
        if (r.kind == kStarted) {
            started = r.value;
        } else {
            failure = r.value != 0 ? r.value : ECHILD;
        }
    }
    ::close(report[0]);
    if (failure != 0) {
        return -1;
    }
    if (started < 0) {
        failure = ECHILD;
    }
    return started;
}

// Takes the keeper's command name and lets the process that started the keeper go on: it
// waits for the end of the report pipe, held open at kReportFd until now.
void NameKeeper() {
    ::prctl(PR_SET_NAME, kKeeperName, 0, 0, 0);
    ::close(kReportFd);
}

// The keeper's work, with the browser's pipe ends at kBrowserCommandFd and kBrowserMessageFd:
// reads and drops the browser's messages until the pipe closes, waits for the browser
// `browser` (whose /proc stat file is `statPath`) and its helpers to end, then removes the
// profile folder with `removeArgv` ("rm -rf -- folder"). Async-signal-safe; never returns.
[[noreturn]] void Keep(pid_t browser, unsigned long long browserStarted, const char* statPath,
                       const char* folder, const char* const* removeArgv) {
    char* noEnvironment[] = {nullptr};
    const int flags = ::fcntl(kBrowserMessageFd, F_GETFL);
    ::fcntl(kBrowserMessageFd, F_SETFL, flags & ~O_NONBLOCK);
    char drained[4096];
    for (;;) {
        const ssize_t n = ::read(kBrowserMessageFd, drained, sizeof drained);
        if (n > 0 || (n < 0 && errno == EINTR)) {
            continue;
        }
        break;
    }
    // The pipe may close well before the browser has finished with its profile, which is in
    // use for as long as the browser runs; its helper processes (its process group) may outlive
    // it a little.
    const timespec step{0, kCheckNanoseconds};
    const timespec slowStep{kSlowCheckSeconds, 0};
    for (int quick = 0; !ProcessEnded(browser, statPath, browserStarted);) {
        ::nanosleep(quick < kMainProcessChecks ? &step : &slowStep, nullptr);
        quick += quick < kMainProcessChecks ? 1 : 0;
    }
    for (int i = 0; i < kHelperChecks && ::kill(-browser, 0) == 0; ++i) {
        ::nanosleep(&step, nullptr);
    }
    struct stat gone {};
    for (int i = 0; i < kRemoveAttempts && ::lstat(folder, &gone) == 0; ++i) {
        const pid_t remover = ForkCopy();
        if (remover == 0) {
            ::execve(kRemoveProgram, const_cast<char**>(removeArgv), noEnvironment);
            ::_exit(127);
        }
        while (remover > 0 && ::waitpid(remover, nullptr, 0) < 0 && errno == EINTR) {
        }
        if (::lstat(folder, &gone) == 0) {
            ::nanosleep(&step, nullptr);
        }
    }
    ::_exit(0);
}

// A process id written in decimal; false for anything else.
bool ParseProcessId(const char* text, pid_t& pid) {
    char* end = nullptr;
    errno = 0;
    const long number = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || number <= 0 || number > INT_MAX) {
        return false;
    }
    pid = static_cast<pid_t>(number);
    return true;
}

// A keeper that Release started as this program's own executable, named kKeeperName with no
// further arguments, does its work here and ends, before anything of the program runs: this is
// the program's first initialiser (glibc hands each one the program's arguments). The two
// variables say that Release started it; without them the program runs as it would.
[[gnu::constructor(101)]] void RunKeeperIfStartedAsOne(int argc, char** argv, char**) {
    if (argc != 1 || argv == nullptr || argv[0] == nullptr ||
        std::strcmp(argv[0], kKeeperName) != 0) {
        return;
    }
    const char* browserText = std::getenv(kKeeperBrowserVariable);
    const char* folder = std::getenv(kKeeperProfileVariable);
    if (browserText == nullptr && folder == nullptr) {
        return;
    }
    pid_t browser = 0;
    if (browserText == nullptr || folder == nullptr || !ParseProcessId(browserText, browser)) {
        ::_exit(127);
    }
    unsigned long long started = 0;
    if (const char* startedText = std::getenv(kKeeperStartedVariable)) {
        char* end = nullptr;
        errno = 0;
        started = std::strtoull(startedText, &end, 10);
        if (errno != 0 || end == startedText || *end != '\0') {
            started = 0;
        }
    }
    NameKeeper();
    char statPath[32];
    std::snprintf(statPath, sizeof statPath, "/proc/%d/stat", static_cast<int>(browser));
    const char* removeArgv[] = {"rm", "-rf", "--", folder, nullptr};
    Keep(browser, started, statPath, folder, removeArgv);
}

// An entry of an environment array ("NAME=value") of the variable `name`.
bool IsEntryOf(const char* entry, const char* name) {
    const size_t length = std::strlen(name);
    return std::strncmp(entry, name, length) == 0 && entry[length] == '=';
}

void RemoveFolder(const std::string& folder) {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

}  // namespace

CBrowserProcess::CBrowserProcess(pid_t pid, int commandFd, int messageFd, std::string profileFolder)
    : m_pid(pid),
      m_commandFd(commandFd),
      m_messageFd(messageFd),
      m_profileFolder(std::move(profileFolder)) {}

CBrowserProcess::~CBrowserProcess() {
    Release();
}

std::unique_ptr<CBrowserProcess> CBrowserProcess::Start(const std::string& executable,
                                                        const std::vector<std::string>& arguments,
                                                        const std::string& profileFolder) {
    // Everything the started process needs is made here, before the fork.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(executable.c_str()));
    for (const std::string& a : arguments) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    // Not made yet, so that a failure closes nothing else.
    int commands[2] = {-1, -1};  // the browser reads [0], we write [1]
    int messages[2] = {-1, -1};  // the browser writes [1], we read [0]
    const bool piped = MakePipe(commands) && MakePipe(messages);
    int devNull = piped ? OpenDevNull() : -1;
    if (devNull < 0) {
        for (int* fds : {commands, messages}) {
            CloseIfOpen(fds[0]);
            CloseIfOpen(fds[1]);
        }
        RemoveFolder(profileFolder);
        return nullptr;
    }
    const CDescriptorCloser closer;
    const char* path = executable.c_str();
    char** env = environ;
    int failure = 0;
    const pid_t pid = StartDetached(
        [&](int reportFd) {
            if (!PrepareChild(devNull) || ::dup2(commands[0], kBrowserCommandFd) < 0 ||
                ::dup2(messages[1], kBrowserMessageFd) < 0 || ::dup2(reportFd, kReportFd) < 0 ||
                ::fcntl(kReportFd, F_SETFD, FD_CLOEXEC) < 0) {
                WriteReport(reportFd, kExecFailed, errno);
                ::_exit(127);
            }
            closer.CloseFrom(kReportFd + 1);
            ::execve(path, argv.data(), env);
            WriteReport(kReportFd, kExecFailed, errno);
            ::_exit(127);
        },
        failure);
    ::close(devNull);
    ::close(commands[0]);
    ::close(messages[1]);
    if (pid < 0) {
        ::close(commands[1]);
        ::close(messages[0]);
        RemoveFolder(profileFolder);
        return nullptr;
    }
    SetNonBlocking(commands[1]);
    SetNonBlocking(messages[0]);
    return std::unique_ptr<CBrowserProcess>(
        new CBrowserProcess(pid, commands[1], messages[0], profileFolder));
}

ssize_t CBrowserProcess::WriteCommands(const char* data, std::size_t size) const {
    if (m_commandFd < 0) {
        errno = EBADF;
        return -1;
    }
    // A write to a pipe that no one reads raises SIGPIPE: keep it blocked for the write and
    // take away the one the write raised, so the write just fails with EPIPE.
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    sigset_t pending;
    sigemptyset(&pending);
    ::sigpending(&pending);
    const bool alreadyPending = sigismember(&pending, SIGPIPE) == 1;
    sigset_t previous;
    ::pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
    ssize_t n;
    do {
        n = ::write(m_commandFd, data, size);
    } while (n < 0 && errno == EINTR);
    const int error = errno;
    if (n < 0 && error == EPIPE && !alreadyPending) {
        const timespec now{0, 0};
        ::sigtimedwait(&pipeSignal, nullptr, &now);
    }
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    errno = error;
    return n;
}

pid_t CBrowserProcess::Release() {
    if (m_commandFd < 0 && m_messageFd < 0) {
        return -1;
    }
    // Everything the keeper needs is made here, before the fork.
    const std::string statPath = "/proc/" + std::to_string(m_pid) + "/stat";
    const char* stat = statPath.c_str();
    const char* folder = m_profileFolder.c_str();
    const char* removeArgv[] = {"rm", "-rf", "--", folder, nullptr};
    const pid_t browser = m_pid;
    // Its start time, read before the keeper exists, so that the keeper never takes another
    // program that gets the number later for the browser.
    unsigned long long browserStarted = 0;
    ProcessEnded(browser, stat, browserStarted);
    const char* keeperArgv[] = {kKeeperName, nullptr};
    std::string browserEntry = std::string(kKeeperBrowserVariable) + "=" + std::to_string(m_pid);
    std::string startedEntry =
        std::string(kKeeperStartedVariable) + "=" + std::to_string(browserStarted);
    std::string profileEntry = std::string(kKeeperProfileVariable) + "=" + m_profileFolder;
    std::vector<char*> keeperEnvironment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (!IsEntryOf(*entry, kKeeperBrowserVariable) &&
            !IsEntryOf(*entry, kKeeperStartedVariable) &&
            !IsEntryOf(*entry, kKeeperProfileVariable)) {
            keeperEnvironment.push_back(*entry);
        }
    }
    keeperEnvironment.push_back(browserEntry.data());
    keeperEnvironment.push_back(startedEntry.data());
    keeperEnvironment.push_back(profileEntry.data());
    keeperEnvironment.push_back(nullptr);
    const int commandFd = m_commandFd;
    const int messageFd = m_messageFd;
    const CDescriptorCloser closer;
    int devNull = OpenDevNull();
    int failure = 0;
    pid_t keeper = -1;
    if (devNull >= 0) {
        keeper = StartDetached(
            [&](int reportFd) {
                // The report pipe stays open, across the exec too, until the keeper has its name.
                if (!PrepareChild(devNull) || ::dup2(commandFd, kBrowserCommandFd) < 0 ||
                    ::dup2(messageFd, kBrowserMessageFd) < 0 || ::dup2(reportFd, kReportFd) < 0) {
                    ::_exit(127);
                }
                closer.CloseFrom(kReportFd + 1);
                // This program again, a small process of its own that shows as the keeper
                // (RunKeeperIfStartedAsOne takes over); else the keeper is this copy.
                ::execve(kOwnProgram, const_cast<char**>(keeperArgv), keeperEnvironment.data());
                NameKeeper();
                Keep(browser, browserStarted, stat, folder, removeArgv);
            },
            failure);
        ::close(devNull);
    }
    CloseIfOpen(m_commandFd);
    CloseIfOpen(m_messageFd);
    if (keeper < 0) {
        // Without a keeper the browser ends with its pipe; its profile goes with it.
        RemoveFolder(m_profileFolder);
    }
    return keeper;
}
