// An install cut off at every one of its steps by the death of its process: a child process
// installs a download and is killed right before its k-th file operation, for every k; the
// parent then finds the data file and its backup each a whole version.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <optional>
#include <string>

#include "data/CBackupInstaller.h"
#include "data/CDataset.h"
#include "platform/CFileOperations.h"
#include "tests/support/CFaultyFileOperations.h"
#include "tests/support/CRegistryTestFolder.h"
#include "tests/support/CScriptedMessageBox.h"
#include "tests/support/CTemporaryFolder.h"

namespace {

const char kFauna[] = "faunaid,type,name\n1,Gribble,Gribble Lesser\n";
// Three versions of monsters.csv, each told apart by the creatures it holds.
const char kOlder[] = "faunaid,Type,Level\n1,Gribble,3\n4,Newt,1\n";
const char kOld[] = "faunaid,Type,Level\n1,Gribble,5\n";
const char kNew[] = "faunaid,Type,Level\n1,Gribble,5\n2,Bogle,9\n7,Moth,1\n";
const char kNewer[] = "faunaid,Type,Level\n1,Gribble,6\n8,Wisp,2\n";

// More steps than any install takes: a child that gets this far was never stopped.
constexpr size_t kMostSteps = 64;

class CDatasetInstallCrashTest : public ::testing::Test {
  protected:
    void SetUp() override { m_registry.StoreDataFolder(m_data.Path()); }

    void ResetFolder() const {
        for (const std::string& name : m_data.Names()) {
            std::filesystem::remove(m_data / name);
        }
        m_data.Write("fauna.csv", kFauna);
        m_data.Write("monsters.csv", kOld);
        m_data.Write("monsters.csv.last", kOlder);
        m_data.Write("download.dat", kNew);
    }

    // Installs download.dat as monsters.csv in a child process that dies right before its
    // file operation number `step` (from 0); gives the child's wait status.
    int InstallInChildKilledAt(size_t step) const {
        const pid_t pid = ::fork();
        if (pid != 0) {
            int status = 0;
            return pid > 0 && ::waitpid(pid, &status, 0) == pid ? status : -1;
        }
        // The child: no return to the test from here.
        CScriptedMessageBox box;
        CDataset dataset;
        CFaultyFileOperations files;
        files.m_beforeEach = [step](size_t done) {
            if (done == step) {
                ::kill(::getpid(), SIGKILL);
            }
        };
        const CFileOperations::CScopedReplacement installed(files);
        dataset.m_downloadTarget = CDataset::kMonstersFile;
        dataset.m_downloadReady = true;
        dataset.InstallDownload(nullptr, nullptr);
        ::_exit(box.m_shown.empty() ? 0 : 1);
    }

    std::optional<std::string> Read(const std::string& name) const { return m_data.Read(name); }

    CRegistryTestFolder m_registry;
    CTemporaryFolder m_data;
};

TEST_F(CDatasetInstallCrashTest, EveryNameHoldsAWholeVersionWhereverTheInstallIsCut) {
    size_t step = 0;
    for (; step < kMostSteps; ++step) {
        SCOPED_TRACE("killed before step " + std::to_string(step));
        ResetFolder();
        const int status = InstallInChildKilledAt(step);
        ASSERT_TRUE(WIFSIGNALED(status) || WIFEXITED(status)) << status;
        const bool finished = WIFEXITED(status);
        if (finished) {
            EXPECT_EQ(WEXITSTATUS(status), 0) << "the install showed a message";
        } else {
            EXPECT_EQ(WTERMSIG(status), SIGKILL);
        }

        const std::optional<std::string> file = Read("monsters.csv");
        const std::optional<std::string> backup = Read("monsters.csv.last");
        ASSERT_TRUE(file == kOld || file == kNew) << file.value_or("(no monsters.csv)");
        const bool installed = file == kNew;
        // The download is given up only for its install, and the backup changes only with it:
        // the old data file, whole, or still the older backup.
        EXPECT_EQ(Read("download.dat"), installed ? std::nullopt : std::optional(kNew));
        EXPECT_TRUE(backup == kOlder || (installed && backup == kOld))
            << backup.value_or("(no monsters.csv.last)");
        if (finished) {
            EXPECT_TRUE(installed);
            EXPECT_EQ(backup, kOld);
            EXPECT_EQ(m_data.Names(),
                      (std::set<std::string>{"fauna.csv", "monsters.csv", "monsters.csv.last"}));
        }

        // The next start shows what the data file holds, and its first install goes through
        // as usual: the lock of the copy that died is no lock, and what it left is cleared.
        CScriptedMessageBox box;
        CDataset dataset;
        EXPECT_EQ(dataset.m_monsterRecords.Size(), installed ? 3u : 1u);
        EXPECT_EQ(dataset.FindMonster("7") != nullptr, installed);
        m_data.Write("download.dat", kNewer);
        dataset.m_downloadTarget = CDataset::kMonstersFile;
        dataset.m_downloadReady = true;
        dataset.InstallDownload(nullptr, nullptr);
        EXPECT_TRUE(box.m_shown.empty());
        EXPECT_EQ(Read("monsters.csv"), kNewer);
        EXPECT_EQ(Read("monsters.csv.last"), file);
        EXPECT_EQ(m_data.Names(),
                  (std::set<std::string>{"fauna.csv", "monsters.csv", "monsters.csv.last"}));
        EXPECT_NE(dataset.FindMonster("8"), nullptr);
        if (finished) {
            break;
        }
    }
    // An install has steps to cut: at least the rename of the download and the folder's sync.
    EXPECT_GE(step, 2u);
    EXPECT_LT(step, kMostSteps);
}

}  // namespace
