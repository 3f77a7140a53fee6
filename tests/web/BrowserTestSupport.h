#pragma once

// What the browser tests share: pages served on 127.0.0.1, a launcher that notes every browser
// it starts and ends them all, and looks at the processes and sockets of a browser.
#include <dirent.h>
#include <httplib.h>
#include <signal.h>
#include <unistd.h>

#include <QString>
#include <QtTest>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "BuildConfig.h"
#include "tests/support/EventDeadline.h"
#include "web/CBrowserLauncher.h"

namespace BrowserTest {

constexpr int kStartMs = kEventDeadlineMs;  // a browser's start and first page
constexpr int kEndMs = kEventDeadlineMs;    // a browser's end once asked to
// Time in which something that should not happen would: waited only once what should happen
// has been seen.
constexpr int kSettleMs = 1500;

// The state letter of process `pid` in /proc, '\0' when there is no such process.
inline char ProcessState(int pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) {
        return '\0';
    }
    const size_t close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() ? line[close + 2] : '\0';
}

// Running: neither gone nor a zombie left for someone to reap.
inline bool IsRunning(int pid) {
    const char state = ProcessState(pid);
    return state != '\0' && state != 'Z' && state != 'X';
}

// Process `pid` and all its descendants.
inline std::set<int> ProcessTree(int pid) {
    std::set<int> tree = {pid};
    bool grew = true;
    while (grew) {
        grew = false;
        for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
            const std::string name = entry.path().filename().string();
            if (name.find_first_not_of("0123456789") != std::string::npos) {
                continue;
            }
            std::ifstream stat(entry.path() / "stat");
            std::string line;
            if (!std::getline(stat, line) || line.rfind(')') == std::string::npos) {
                continue;
            }
            std::istringstream rest(line.substr(line.rfind(')') + 2));
            char state = 0;
            int parent = 0;
            rest >> state >> parent;
            const int child = std::stoi(name);
            if (tree.count(parent) != 0 && tree.insert(child).second) {
                grew = true;
            }
        }
    }
    return tree;
}

// The socket inodes of listening TCP sockets (IPv4 and IPv6) of the whole system.
inline std::set<std::string> ListeningInodes() {
    std::set<std::string> inodes;
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        std::ifstream in(table);
        std::string line;
        std::getline(in, line);
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
            fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >>
                timeout >> inode;
            if (state == "0A") {
                inodes.insert(inode);
            }
        }
    }
    return inodes;
}

// How many listening TCP sockets the processes of the tree of `pid` hold.
inline int ListeningSocketsOf(int pid) {
    const std::set<std::string> listening = ListeningInodes();
    int count = 0;
    for (int process : ProcessTree(pid)) {
        std::error_code error;
        const std::string fds = "/proc/" + std::to_string(process) + "/fd";
        for (const auto& fd : std::filesystem::directory_iterator(fds, error)) {
            const std::string target = std::filesystem::read_symlink(fd.path(), error).string();
            if (target.rfind("socket:[", 0) == 0 &&
                listening.count(target.substr(8, target.size() - 9)) != 0) {
                ++count;
            }
        }
    }
    return count;
}

// Pages on 127.0.0.1: "/page/NAME" has the title "Page NAME"; the partner site's creature page
// has the title "Creature ID". The ids asked for are noted.
class CTestSite {
  public:
    CTestSite() {
        m_server.Get(
            R"(/page/(\w+))", [](const httplib::Request& request, httplib::Response& response) {
                response.set_content("<html><head><title>Page " + request.matches[1].str() +
                                         "</title></head><body>A page.</body></html>",
                                     "text/html");
            });
        m_server.Get("/compendium/creature/index.php",
                     [this](const httplib::Request& request, httplib::Response& response) {
                         const std::string id = request.get_param_value("id");
                         {
                             std::lock_guard<std::mutex> lock(m_mutex);
                             m_ids.push_back(id);
                             m_targets.push_back(request.target);
                         }
                         response.set_content("<html><head><title>Creature " + id +
                                                  "</title></head><body>A creature.</body></html>",
                                              "text/html");
                     });
        m_server.Get("/favicon.ico", [](const httplib::Request&, httplib::Response& response) {
            response.status = 404;
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
    }
    ~CTestSite() {
        m_server.stop();
        m_thread.join();
    }
    CTestSite(const CTestSite&) = delete;
    CTestSite& operator=(const CTestSite&) = delete;

    int Port() const { return m_port; }
    std::string Url(const std::string& page) const {
        return "http://127.0.0.1:" + std::to_string(m_port) + "/page/" + page;
    }
    // The creature ids asked for, in order.
    std::vector<std::string> Ids() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_ids;
    }
    // The creature pages' request targets as sent, path and query, in order.
    std::vector<std::string> Targets() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_targets;
    }

  private:
    httplib::Server m_server;
    int m_port = -1;
    std::thread m_thread;
    std::mutex m_mutex;
    std::vector<std::string> m_ids;
    std::vector<std::string> m_targets;
};

// Installed while it lives: starts browsers with the program's own launcher, with the
// partner site's host mapped to `site`, notes every one, and ends all of them at the end.
class CTestLauncher : public CBrowserLauncher {
  public:
    struct Started {
        int pid;
        std::string profile;
    };

    explicit CTestLauncher(int sitePort) : m_sitePort(sitePort) {}
    ~CTestLauncher() override { EndAll(); }

    std::vector<std::string> Arguments(const std::string& profileFolder) const override {
        std::vector<std::string> arguments = CBrowserLauncher::Arguments(profileFolder);
        // No GPU on the virtual display; the partner site is served here.
        const std::vector<std::string> extra = {
            "--disable-gpu", "--host-resolver-rules=MAP " GRIMLORE_PARTNER_HOST " 127.0.0.1:" +
                                 std::to_string(m_sitePort)};
        arguments.insert(arguments.end() - 1, extra.begin(), extra.end());
        return arguments;
    }

    std::unique_ptr<CBrowserProcess> Launch() override {
        std::unique_ptr<CBrowserProcess> process = CBrowserLauncher::Launch();
        if (process != nullptr) {
            m_started.push_back({process->ProcessId(), process->ProfileFolder()});
        }
        return process;
    }

    // A busy machine may take longer than a user would wait; the tests wait as long for
    // every browser event.
    int StartTimeoutMs() const override { return kStartMs; }

    const std::vector<Started>& StartedBrowsers() const { return m_started; }

    // Ends every browser started (asked first, then forced) and waits for each to go.
    void EndAll() {
        for (const Started& s : m_started) {
            End(s.pid);
        }
    }

    static void End(int pid) {
        if (!IsRunning(pid)) {
            return;
        }
        ::kill(pid, SIGTERM);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kEndMs);
        while (IsRunning(pid) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (IsRunning(pid)) {
            ::kill(pid, SIGKILL);
            while (IsRunning(pid)) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
    }

  private:
    int m_sitePort;
    std::vector<Started> m_started;
    CScopedReplacement m_installed{*this};
};

// Whether a browser can be started here at all.
inline bool HaveBrowser() {
    return CBrowserLauncher().FindExecutable().has_value();
}

}  // namespace BrowserTest
