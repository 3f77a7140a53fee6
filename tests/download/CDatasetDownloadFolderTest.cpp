// What a download does to the data folder: its file is on the disk before it is installed,
// and one copy of the program at a time changes the folder. Against real HTTP servers on
// 127.0.0.1, the second copy a real process.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "data/CBackupInstaller.h"
#include "data/CDataset.h"
#include "platform/CCurlLibrary.h"
#include "platform/CFileOperations.h"
#include "tests/download/CTestHttpServer.h"
#include "tests/support/CFaultyFileOperations.h"
#include "tests/support/CRegistryTestFolder.h"
#include "tests/support/CScriptedMessageBox.h"

namespace {

using namespace std::chrono_literals;
using Step = CFaultyFileOperations::Step;
using Call = CFaultyFileOperations::Call;
using Box = CScriptedMessageBox::Box;

const char kFauna[] = "faunaid,type,name\n1,Gribble,~Gribble, Lesser~\n";
const char kMonsters[] = "faunaid,Type,Level\n1,Gribble,5\n";
const char kMonstersLast[] = "faunaid,Type,Level\n1,Gribble,4\n";
const char kBusy[] =
    "Another copy of the program is changing the data folder.  Try again when it has finished.";

// A monsters.csv of `rows` creatures whose level is `level`, so that two bodies differ in every
// row.
std::string MonstersBody(int rows, int level) {
    std::string body = "faunaid,Type,Level\n";
    for (int id = 1; id <= rows; ++id) {
        body += std::to_string(id) + ",Gribble," + std::to_string(level) + "\n";
    }
    return body;
}

// The data folder, a server, and a dataset whose sources 0 and 1 are the server's "/0" and
// "/1", both replacing monsters.csv.
class CDatasetDownloadFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(CCurlLibrary::Startup());
        ASSERT_TRUE(m_server.IsListening());
        ::setenv("no_proxy", "127.0.0.1", 1);
        m_data.Write("fauna.csv", kFauna);
        m_data.Write("monsters.csv", kMonsters);
        m_data.Write("monsters.csv.last", kMonstersLast);
        std::string reg = CRegistryTestFolder::DataFolderEntry(m_data.Path()) +
                          "\n[HKEY_LOCAL_MACHINE\\Software\\Tallowick\\Grimlore\\Download]\n"
                          "\"Count\"=dword:00000002\n";
        for (const char* n : {"0", "1"}) {
            reg += std::string("\"name") + n + "\"=\"Source " + n + "\"\n\"url" + n + "\"=\"" +
                   m_server.Url(std::string("/") + n) + "\"\n\"type" + n + "\"=\"0\"\n";
        }
        m_registry.WriteSystem(reg);
        m_dataset = std::make_unique<CDataset>();
    }
    void TearDown() override { m_dataset.reset(); }

    void Install() {
        m_dataset->InstallDownload([](void* calls) { ++*static_cast<int*>(calls); }, &m_reloads);
    }
    std::optional<std::string> Read(const std::string& name) const { return m_data.Read(name); }
    // Where the system says the download file is, as a file's own name gives it.
    std::string DownloadFileName() const {
        return std::filesystem::canonical(m_data.Path()).string() + "/download.dat";
    }

    CRegistryTestFolder m_registry;
    CTemporaryFolder m_data;
    CTestHttpServer m_server;
    CScriptedMessageBox m_box;
    std::unique_ptr<CDataset> m_dataset;
    int m_reloads = 0;
};

TEST_F(CDatasetDownloadFolderTest, TheDownloadIsOnDiskBeforeItsInstallAndTheFolderAfter) {
    const std::string body = MonstersBody(3, 9);
    m_server.Serve("/0", body);
    CFaultyFileOperations files;
    {
        const CFileOperations::CScopedReplacement installed(files);
        m_dataset->DownloadSource(0, nullptr, nullptr, nullptr);
        ASSERT_TRUE(m_dataset->m_downloadReady);
        Install();
    }
    const std::string file = m_dataset->m_monstersPath;
    const std::string passing = CBackupInstaller::PassingName(file);
    const std::vector<Call> expected = {
        {Step::FlushAndClose, DownloadFileName(), ""},
        {Step::Remove, passing, ""},
        {Step::Link, file, passing},
        {Step::Replace, m_dataset->m_downloadPath, file},
        {Step::Replace, passing, file + ".last"},
        {Step::SyncFolder, m_dataset->m_dataFolder, ""},
    };
    EXPECT_EQ(files.m_calls, expected);
    EXPECT_EQ(Read("monsters.csv"), body);
    EXPECT_EQ(Read("monsters.csv.last"), kMonsters);
    EXPECT_EQ(m_reloads, 1);
}

TEST_F(CDatasetDownloadFolderTest, ADownloadThatCannotBeFlushedIsNotReady) {
    m_server.Serve("/0", MonstersBody(3, 9));
    for (const int error : {EIO, ENOSPC, EDQUOT}) {
        SCOPED_TRACE(error);
        CFaultyFileOperations files;
        files.FailOn(Step::FlushAndClose, DownloadFileName(), error);
        {
            const CFileOperations::CScopedReplacement installed(files);
            m_dataset->DownloadSource(0, nullptr, nullptr, nullptr);
        }
        EXPECT_FALSE(m_dataset->m_downloadReady);
        EXPECT_EQ(m_dataset->m_downloadFile, nullptr);
        Install();
        EXPECT_EQ(Read("monsters.csv"), kMonsters);
        EXPECT_EQ(Read("monsters.csv.last"), kMonstersLast);
        EXPECT_EQ(m_reloads, 0);
        EXPECT_TRUE(m_box.m_shown.empty());
    }
}

// Serves `body` in two halves with a pause between them that lasts until Resume, telling
// whoever waits in WaitForFirstHalf that the first half went out. The server's handler shares
// the state, which lasts as long as either.
class CPausedBody {
  public:
    CPausedBody(CTestHttpServer& server, const std::string& path, std::string body)
        : m_state(std::make_shared<State>()) {
        m_state->body = std::move(body);
        server.Server().Get(
            path, [state = m_state](const httplib::Request&, httplib::Response& res) {
                res.set_content_provider(
                    state->body.size(), "application/octet-stream",
                    [state](size_t offset, size_t, httplib::DataSink& sink) {
                        if (offset == 0) {
                            sink.write(state->body.data(), state->body.size() / 2);
                            std::unique_lock lock(state->mutex);
                            state->firstHalfSent = true;
                            state->changed.notify_all();
                            state->changed.wait(lock, [&]() { return state->resumed; });
                            return true;
                        }
                        sink.write(state->body.data() + offset, state->body.size() - offset);
                        return true;
                    });
            });
    }
    ~CPausedBody() { Resume(); }
    CPausedBody(const CPausedBody&) = delete;
    CPausedBody& operator=(const CPausedBody&) = delete;

    bool WaitForFirstHalf() {
        std::unique_lock lock(m_state->mutex);
        return m_state->changed.wait_for(lock, 60s, [this]() { return m_state->firstHalfSent; });
    }
    void Resume() {
        const std::lock_guard lock(m_state->mutex);
        m_state->resumed = true;
        m_state->changed.notify_all();
    }

  private:
    struct State {
        std::string body;
        std::mutex mutex;
        std::condition_variable changed;
        bool firstHalfSent = false;
        bool resumed = false;
    };
    std::shared_ptr<State> m_state;
};

// A child process, waited for at the latest when the object ends, and ended then if it has not
// been waited for yet (a test stopped early).
class CChild {
  public:
    explicit CChild(pid_t pid) : m_pid(pid) {}
    ~CChild() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            Wait();
        }
    }
    CChild(const CChild&) = delete;
    CChild& operator=(const CChild&) = delete;
    // The child's wait status; -1 when it could not be had.
    int Wait() {
        if (m_pid > 0) {
            if (::waitpid(m_pid, &m_status, 0) != m_pid) {
                m_status = -1;
            }
            m_pid = -1;
        }
        return m_status;
    }

  private:
    pid_t m_pid;
    int m_status = -1;
};

TEST_F(CDatasetDownloadFolderTest, ASecondCopyChangesNothingWhileTheFirstDownloadsAndSaysWhy) {
    // Bodies large enough to take many writes each, differing in every row.
    const std::string first = MonstersBody(4000, 7);
    const std::string second = MonstersBody(3000, 8);
    int secondRequests = 0;
    m_server.Server().Get("/1", [&](const httplib::Request&, httplib::Response& res) {
        ++secondRequests;
        res.set_content(second, "application/octet-stream");
    });
    CPausedBody paused(m_server, "/0", first);

    // The first copy: a process that downloads source 0 and installs it.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        m_dataset->DownloadSource(0, nullptr, nullptr, nullptr);
        const bool ready = m_dataset->m_downloadReady;
        m_dataset->InstallDownload(nullptr, nullptr);
        ::_exit(ready && m_box.m_shown.empty() ? 0 : 1);
    }
    CChild child(pid);
    ASSERT_TRUE(paused.WaitForFirstHalf());

    // This copy, meanwhile: its download asks and writes nothing, and its install says why.
    m_dataset->DownloadSource(1, nullptr, nullptr, nullptr);
    EXPECT_FALSE(m_dataset->m_downloadReady);
    EXPECT_EQ(secondRequests, 0);
    const std::string downloadSoFar = Read("download.dat").value_or("");
    EXPECT_EQ(first.compare(0, downloadSoFar.size(), downloadSoFar), 0);
    Install();
    EXPECT_EQ(m_box.m_shown, (std::vector<Box>{{kBusy, MB_OK}}));
    // Its Revert and Original fail as a copy does, with that reason.
    for (const RestoreKind kind : {RestoreKind::Revert, RestoreKind::Original}) {
        const bool revert = kind == RestoreKind::Revert;
        m_box.Clear();
        m_dataset->RestoreBackup(CDataset::kMonstersFile, nullptr, nullptr, kind);
        const std::string file = m_data / "monsters.csv";
        const std::string source = file + (revert ? ".last" : ".original");
        EXPECT_EQ(
            m_box.m_shown,
            (std::vector<Box>{{"Unable to copy the file \"" + source + "\" to \"" + file +
                                   "\".\n\nThe reason is: \"" + kBusy + "\"\n\nThe \"" +
                                   (revert ? "Revert" : "Original") + "\" function has failed.",
                               MB_OK}}));
    }
    EXPECT_EQ(Read("monsters.csv"), kMonsters);
    EXPECT_EQ(Read("monsters.csv.last"), kMonstersLast);
    EXPECT_EQ(m_reloads, 0);

    // The first copy's install is its body whole; then this copy may download again.
    paused.Resume();
    const int status = child.Wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_TRUE(Read("monsters.csv") == first);
    EXPECT_EQ(Read("monsters.csv.last"), kMonsters);

    m_box.Clear();
    m_dataset->DownloadSource(1, nullptr, nullptr, nullptr);
    EXPECT_TRUE(m_dataset->m_downloadReady);
    Install();
    EXPECT_TRUE(m_box.m_shown.empty());
    EXPECT_TRUE(Read("monsters.csv") == second);
    EXPECT_TRUE(Read("monsters.csv.last") == first);
    EXPECT_EQ(m_reloads, 1);
}

}  // namespace
