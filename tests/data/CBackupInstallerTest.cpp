/*
 * Tests putting a download in a data file's place with the old data kept as ".last", and copying a
 * kept file back, on real files in a temporary folder. The first fixture replaces the message box
 * and the file operations, so a test can choose the answers, make single steps fail and then
 * compare files, boxes and recorded calls. The second fixture builds on it and runs the same work
 * through CDataset, where the ready flag, the loaded records and the callback count as well. Loops
 * that need new faults in each round install file operations of their own inside a block, over
 * those of the fixture.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/CBackupInstaller.h"
#include "data/CDataset.h"
#include "platform/CFileOperations.h"
#include "platform/CMessageBoxService.h"
#include "tests/support/CFaultyFileOperations.h"
#include "tests/support/CRegistryTestFolder.h"
#include "tests/support/CScriptedMessageBox.h"
#include "tests/support/CTemporaryFolder.h"

namespace {

using Names = std::set<std::string>;
using Box = CScriptedMessageBox::Box;
using Shown = std::vector<Box>;

using Step = CFaultyFileOperations::Step;
using Call = CFaultyFileOperations::Call;

// Boxes are compared as a whole, text and buttons, so this must match the program's question to
// the letter, line breaks included. Both parameters are full paths; the backup's name is made here
// by adding ".last".
std::string BackupWarning(const std::string& file, const std::string& download) {
    const std::string last = file + ".last";
    return "Unable to rename the file \"" + file + "\" to \"" + last +
           "\".  If you already had\na backup file of \"" + last +
           "\", then it might be read only.\n\nContinuing will mean that the backup file \"" +
           last +
           "\" may not be created\nor it might not contain your last data set.  It also will "
           "cause your current data set\nto be overwritten without being backed up -- this "
           "will affect the performance\nof the \"Revert\" function.\n\nNot continuing will "
           "mean your data file will not be updated with the data set\ncontained in the file \"" +
           download + "\".  However, the file \"" + download +
           "\" will be\nleft in the program directory.\n\nDo you wish to continue?";
}

// The text for a download that could not take the data file's place. It comes with an OK button
// alone, as there is nothing left to choose.
std::string InstallFailure(const std::string& file, const std::string& download) {
    return "Unable to rename the file \"" + download + "\" to \"" + file +
           "\".  Your data file of \"" + file +
           "\",\nmay be read only.  Your data file will not be updated with the data "
           "contained in the file\n\"" +
           download + "\".  However, the file \"" + download +
           "\" will be left in the program directory.";
}

// The reason goes in as it is given, without its closing line break; the function is the word
// "Revert" or "Original", after the kind of restore asked for.
std::string CopyFailure(const std::string& source, const std::string& file,
                        const std::string& reason, const std::string& function) {
    return "Unable to copy the file \"" + source + "\" to \"" + file + "\".\n\nThe reason is: \"" +
           reason + "\"\n\nThe \"" + function + "\" function has failed.";
}

// A data folder whose own name holds format directives and odd bytes, with the message box
// and the file operations replaced for the length of a test.
class CBackupInstallerTest : public ::testing::Test {
  protected:
    // The derived fixture calls this first, because the files it writes need the folder.
    void SetUp() override { m_root.MakeFolder(kFolderName); }

    // An empty name gives the folder itself with a closing slash, which is the form expected in
    // the SyncFolder calls and set as the dataset's folder.
    std::string Path(const std::string& name) const { return m_root / (kFolderName + "/" + name); }
    // Nothing is what the tests expect for a file that is gone, such as a download that has been
    // moved into place.
    std::optional<std::string> Read(const std::string& name) const {
        return m_root.Read(kFolderName + "/" + name);
    }
    // Loops call this again to put the starting contents back, so a file that is already there has
    // to be replaced.
    void Write(const std::string& name, const std::string& bytes) const {
        m_root.Write(kFolderName + "/" + name, bytes);
    }
    // Names directly in the folder, those of subfolders included. Comparing the whole set also
    // catches files that should not have been left behind.
    Names Files() const { return m_root.Names(kFolderName); }
    bool Install() { return CBackupInstaller::Install(Path("monsters.csv"), Path("download.dat")); }
    // The boxes that installing download.dat as monsters.csv may show.
    Box Warning() const {
        return {BackupWarning(Path("monsters.csv"), Path("download.dat")), MB_YESNO};
    }
    Box Failure() const {
        return {InstallFailure(Path("monsters.csv"), Path("download.dat")), MB_OK};
    }
    Box CopyFailed(const std::string& source, const std::string& file, const std::string& reason,
                   const std::string& function) const {
        return {CopyFailure(Path(source), Path(file), reason, function), MB_OK};
    }

    // A path used as a format string would have its %s and %n acted on, and \xe9 followed by \x01
    // is not valid UTF-8. With this name in each path, the tests notice names that are not passed
    // on and shown byte for byte.
    static inline const std::string kFolderName = "data %s%n \xe9\x01";
    CTemporaryFolder m_root;
    CScriptedMessageBox m_box;
    CFaultyFileOperations m_files;
    // Declared after m_files, so it is made later and ends earlier: the replacement does not
    // outlast the object it points to.
    const CFileOperations::CScopedReplacement m_filesInstalled{m_files};
};

TEST_F(CBackupInstallerTest, FirstInstallKeepsTheOldFileAsLast) {
    Write("monsters.csv", "old");
    Write("download.dat", "new");
    EXPECT_TRUE(Install());
    EXPECT_EQ(Read("monsters.csv"), "new");
    EXPECT_EQ(Read("monsters.csv.last"), "old");
    // The download is no longer listed: it was moved, not copied, and no passing name stays
    // behind.
    EXPECT_EQ(Files(), (Names{"monsters.csv", "monsters.csv.last"}));
    EXPECT_TRUE(m_box.m_shown.empty());
}

TEST_F(CBackupInstallerTest, InstallReplacesAnOlderLastClearsALeftOverAndLeavesTheOthers) {
    Write("monsters.csv", "old");
    Write("monsters.csv.last", "older");
    Write("monsters.csv.original", "delivered");
    Write("fauna.csv", "fauna");
    Write("download.dat", "new");
    // The passing name of an install whose program was killed midway.
    Write("monsters.csv.last.new", "left over");
    EXPECT_TRUE(Install());
    EXPECT_EQ(Read("monsters.csv"), "new");
    EXPECT_EQ(Read("monsters.csv.last"), "old");
    EXPECT_EQ(Read("monsters.csv.original"), "delivered");
    EXPECT_EQ(Read("fauna.csv"), "fauna");
    // The passing name is gone, and the backup above holds "old", not "left over": what an
    // interrupted install left is thrown away and not taken for a backup.
    EXPECT_EQ(Files(),
              (Names{"monsters.csv", "monsters.csv.last", "monsters.csv.original", "fauna.csv"}));
    EXPECT_TRUE(m_box.m_shown.empty());
}

TEST_F(CBackupInstallerTest, InstallStepsComeInOrderAndEndWithTheFolderOnDisk) {
    const std::string file = Path("monsters.csv");
    const std::string last = Path("monsters.csv.last");
    // The data file's name with ".last.new" added, here monsters.csv.last.new. It holds the old
    // data until that can take the backup's place.
    const std::string passing = CBackupInstaller::PassingName(file);
    const std::string download = Path("download.dat");
    struct Case {
        const char* what;
        int linkError;  // 0: hard links work
        std::vector<Call> calls;
    };
    // With hard links the old data gets a second name first, so the download replaces monsters.csv
    // in one step and the data file is there throughout; the older backup goes last. Without them
    // the data file itself has to move to ".last", which leaves a moment with no monsters.csv. The
    // folder is synced at the end in both, once the renames it has to record are done.
    const Case cases[] = {
        {"with hard links",
         0,
         {{Step::Remove, passing, ""},
          {Step::Link, file, passing},
          {Step::Replace, download, file},
          {Step::Replace, passing, last},
          {Step::SyncFolder, Path(""), ""}}},
        {"without hard links",
         EPERM,
         {{Step::Remove, passing, ""},
          {Step::Link, file, passing},
          {Step::Replace, file, last},
          {Step::Replace, download, file},
          {Step::SyncFolder, Path(""), ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Write("monsters.csv", "old");
        Write("monsters.csv.last", "older");
        Write("download.dat", "new");
        // New for each row, so that neither the recorded calls nor the faults of one row reach the
        // next.
        CFaultyFileOperations files;
        if (c.linkError != 0) {
            files.FailOn(Step::Link, file, c.linkError);
        }
        {
            const CFileOperations::CScopedReplacement installed(files);
            EXPECT_TRUE(Install());
        }
        EXPECT_EQ(files.m_calls, c.calls);
        EXPECT_EQ(Read("monsters.csv"), "new");
        EXPECT_EQ(Read("monsters.csv.last"), "old");
        EXPECT_EQ(Files(), (Names{"monsters.csv", "monsters.csv.last"}));
        EXPECT_TRUE(m_box.m_shown.empty());
    }
}

TEST_F(CBackupInstallerTest, FailedBackupAsksAndLeavesTheOldBackupWhateverTheAnswer) {
    struct Case {
        const char* what;
        // The errors lead different ways. EPERM means no hard links, so the move is tried and
        // needs a fault of its own. EACCES goes straight to the question: were the move tried
        // then, it would succeed here and ".last" would hold "old" instead of "older".
        std::vector<std::pair<Step, int>> faults;  // on monsters.csv
    };
    const Case cases[] = {
        {"no second name", {{Step::Link, EACCES}}},
        {"no hard links and no move", {{Step::Link, EPERM}, {Step::Replace, EACCES}}},
    };
    for (const Case& c : cases) {
        for (int answer : {IDNO, IDYES}) {
            SCOPED_TRACE(std::string(c.what) + (answer == IDYES ? ", Yes" : ", No"));
            Write("monsters.csv", "old");
            Write("monsters.csv.last", "older");
            Write("download.dat", "new");
            CFaultyFileOperations files;
            for (const auto& [step, error] : c.faults) {
                files.FailOn(step, Path("monsters.csv"), error);
            }
            // Set anew for each round, together with an empty list of boxes, since the message box
            // belongs to the fixture and outlives the round.
            m_box.m_answers = {answer};
            m_box.m_shown.clear();
            {
                const CFileOperations::CScopedReplacement installed(files);
                EXPECT_EQ(Install(), answer == IDYES);
            }
            EXPECT_EQ(m_box.m_shown, Shown{Warning()});
            EXPECT_EQ(Read("monsters.csv"), answer == IDYES ? "new" : "old");
            EXPECT_EQ(Read("monsters.csv.last"), "older");
            // After Yes the download has become the data file, so its own name is gone; after No
            // it stays for a later try.
            EXPECT_EQ(Read("download.dat"), answer == IDYES ? std::nullopt : std::optional("new"));
            EXPECT_EQ(Files().count("monsters.csv.last.new"), 0u);
        }
    }
}

TEST_F(CBackupInstallerTest, ABackupThatCannotBeReplacedStaysAsItWas) {
    // A folder in the backup's place: no file can take its name.
    m_root.MakeFolder(kFolderName + "/monsters.csv.last/kept");
    Write("monsters.csv", "old");
    Write("download.dat", "new");
    m_box.m_answers = {IDNO};
    // The question comes before the download is moved, although the backup is replaced last when
    // all goes well. That is why No can still leave monsters.csv as it was, and no passing name is
    // left in the folder.
    EXPECT_FALSE(Install());
    EXPECT_EQ(m_box.m_shown, Shown{Warning()});
    EXPECT_EQ(Read("monsters.csv"), "old");
    EXPECT_EQ(m_root.Names(kFolderName + "/monsters.csv.last"), Names{"kept"});
    EXPECT_EQ(Files(), (Names{"monsters.csv", "monsters.csv.last", "download.dat"}));
}

TEST_F(CBackupInstallerTest, ABackupNotReplacedAfterTheInstallKeepsTheOldDataBesideIt) {
    Write("monsters.csv", "old");
    Write("monsters.csv.last", "older");
    Write("download.dat", "new");
    // Faults go by the step and its first path, so this stops just the last rename, from the
    // passing name to ".last", when the download is already in place.
    m_files.FailOn(Step::Replace, CBackupInstaller::PassingName(Path("monsters.csv")), EIO);
    EXPECT_TRUE(Install());
    EXPECT_TRUE(m_box.m_shown.empty());
    EXPECT_EQ(Read("monsters.csv"), "new");
    EXPECT_EQ(Read("monsters.csv.last"), "older");
    // The old data stays under the passing name, and the install still counts as done. The next
    // install begins by removing this name, so the data is kept there no longer than that.
    EXPECT_EQ(Read("monsters.csv.last.new"), "old");
}

TEST_F(CBackupInstallerTest, MissingDataFileAsksFirstThenInstallsOnYesOnly) {
    Write("download.dat", "new");
    Write("monsters.csv.last", "older");
    EXPECT_FALSE(Install());  // No
    // A missing data file cannot be backed up, so it is treated as a failed backup and gets the
    // same question. No answer was set, and the scripted box then gives No.
    EXPECT_EQ(m_box.m_shown, Shown{Warning()});
    EXPECT_EQ(Files(), (Names{"download.dat", "monsters.csv.last"}));
    EXPECT_EQ(Read("monsters.csv.last"), "older");

    m_box.m_answers = {IDYES};
    EXPECT_TRUE(Install());
    // The list was not cleared in between: one question from each install, and no box about a
    // failure.
    EXPECT_EQ(m_box.m_shown.size(), 2u);
    EXPECT_EQ(Files(), (Names{"monsters.csv", "monsters.csv.last"}));
    EXPECT_EQ(Read("monsters.csv"), "new");
    // There was no old data to keep, so the earlier backup is left alone instead of being emptied
    // or removed.
    EXPECT_EQ(Read("monsters.csv.last"), "older");
}

TEST_F(CBackupInstallerTest, FailedFinalRenameReportsAndKeepsTheDownload) {
    for (const int linkError : {0, EPERM}) {
        SCOPED_TRACE(linkError == 0 ? "with hard links" : "without hard links");
        Write("monsters.csv", "old");
        Write("monsters.csv.last", "older");
        Write("download.dat", "new");
        CFaultyFileOperations files;
        // Matched by the download's path, so the other Replace step, which moves monsters.csv to
        // ".last" without hard links, still works.
        files.FailOn(Step::Replace, Path("download.dat"), EIO);
        if (linkError != 0) {
            files.FailOn(Step::Link, Path("monsters.csv"), linkError);
        }
        m_box.m_shown.clear();
        {
            const CFileOperations::CScopedReplacement installed(files);
            EXPECT_FALSE(Install());
        }
        // The failure box alone: the backup step succeeded, so nothing was asked before it.
        EXPECT_EQ(m_box.m_shown, Shown{Failure()});
        // The data file is left unchanged, as the message says, also for the next start, and
        // so is its backup where the old data file can be kept beside it; without hard links
        // the data file went to the backup's place, and came back from it.
        EXPECT_EQ(Read("monsters.csv"), "old");
        if (linkError == 0) {
            EXPECT_EQ(Read("monsters.csv.last"), "older");
            EXPECT_EQ(Files(), (Names{"monsters.csv", "monsters.csv.last", "download.dat"}));
        } else {
            // Moving "old" to ".last" overwrote "older", and moving it back then emptied that
            // place, so no backup is left at all.
            EXPECT_EQ(Files(), (Names{"monsters.csv", "download.dat"}));
        }
        EXPECT_EQ(Read("download.dat"), "new");
    }
}

TEST_F(CBackupInstallerTest, WithoutHardLinksAFailedFinalRenameAndMoveBackKeepTheBackup) {
    Write("monsters.csv", "old");
    Write("monsters.csv.last", "older");
    Write("download.dat", "new");
    m_files.FailOn(Step::Link, Path("monsters.csv"), EPERM);
    m_files.FailOn(Step::Replace, Path("download.dat"), EACCES);
    // The way back from ".last" is a Rename, a step of its own apart from Replace, so it can be
    // made to fail separately.
    m_files.FailOn(Step::Rename, Path("monsters.csv.last"), EACCES);
    EXPECT_FALSE(Install());
    EXPECT_EQ(m_box.m_shown, Shown{Failure()});
    // No monsters.csv is left on the disk. The old data exists just as the backup, which must
    // therefore not be removed or overwritten on this path.
    EXPECT_EQ(Files(), (Names{"monsters.csv.last", "download.dat"}));
    EXPECT_EQ(Read("monsters.csv.last"), "old");
    EXPECT_EQ(Read("download.dat"), "new");
}

TEST_F(CBackupInstallerTest, FailedFinalRenameAfterYesKeepsTheDataFile) {
    // Without a backup the data file is the only copy of the current data: it must survive a
    // download that cannot be moved into its place.
    Write("monsters.csv", "old");
    Write("download.dat", "new");
    // EACCES makes the backup fail without a try at moving the data file, so monsters.csv is still
    // in place when the user says Yes and the final rename fails.
    m_files.FailOn(Step::Link, Path("monsters.csv"), EACCES);
    m_files.FailOn(Step::Replace, Path("download.dat"), EACCES);
    m_box.m_answers = {IDYES};
    EXPECT_FALSE(Install());
    // In this order: the question about the backup, then the report that the download could not be
    // put in place.
    EXPECT_EQ(m_box.m_shown, (Shown{Warning(), Failure()}));
    EXPECT_EQ(Read("monsters.csv"), "old");
    EXPECT_EQ(Read("download.dat"), "new");
}

TEST_F(CBackupInstallerTest, RestoreCopiesTheKeptFileOverTheDataFile) {
    for (RestoreKind kind : {RestoreKind::Revert, RestoreKind::Original}) {
        SCOPED_TRACE(kind == RestoreKind::Revert ? "Revert" : "Original");
        Write("monsters.csv", "current");
        Write("monsters.csv.last", "previous");
        Write("monsters.csv.original", "delivered");
        Write("download.dat", "download");
        // The kept file is copied and not moved, so the same restore can be run again. It does not
        // turn the "current" data into a new backup either: ".last" still holds "previous".
        EXPECT_TRUE(CBackupInstaller::Restore(Path("monsters.csv"), kind));
        EXPECT_EQ(Read("monsters.csv"), kind == RestoreKind::Revert ? "previous" : "delivered");
        EXPECT_EQ(Read("monsters.csv.last"), "previous");
        EXPECT_EQ(Read("monsters.csv.original"), "delivered");
        EXPECT_EQ(Read("download.dat"), "download");
        // The four files written above; a copy left under a passing name would make it five.
        EXPECT_EQ(Files().size(), 4u);
    }
    EXPECT_TRUE(m_box.m_shown.empty());
}

TEST_F(CBackupInstallerTest, ARestoredCopyIsPutInPlaceThenTheFolderOnDisk) {
    Write("fauna.csv", "current");
    Write("fauna.csv.original", "delivered");
    EXPECT_TRUE(CBackupInstaller::Restore(Path("fauna.csv"), RestoreKind::Original));
    EXPECT_EQ(Read("fauna.csv"), "delivered");
    // The copy is made under a passing name, which then replaces the data file.
    ASSERT_EQ(m_files.m_calls.size(), 3u);
    EXPECT_EQ(m_files.m_calls[0],
              (Call{Step::Copy, Path("fauna.csv.original"), Path("fauna.csv")}));
    // The source path is not compared, so the test does not tie the copy to a certain passing
    // name.
    EXPECT_EQ(m_files.m_calls[1].step, Step::Replace);
    EXPECT_EQ(m_files.m_calls[1].to, Path("fauna.csv"));
    EXPECT_EQ(m_files.m_calls[2], (Call{Step::SyncFolder, Path(""), ""}));
}

TEST_F(CBackupInstallerTest, RevertWithoutLastGivesTheSystemReason) {
    Write("fauna.csv", "current");
    EXPECT_FALSE(CBackupInstaller::Restore(Path("fauna.csv"), RestoreKind::Revert));
    // The reason is the system's own text for a missing file, so this comparison also depends on
    // the wording of the C library and on messages being in English.
    EXPECT_EQ(m_box.m_shown, Shown{CopyFailed("fauna.csv.last", "fauna.csv",
                                              "No such file or directory", "Revert")});
    EXPECT_EQ(Files(), Names{"fauna.csv"});
    EXPECT_EQ(Read("fauna.csv"), "current");
}

TEST_F(CBackupInstallerTest, FailedOriginalShowsTheReasonLiterally) {
    Write("fauna.csv", "current");
    Write("fauna.csv.original", "delivered");
    m_files.FailOn(Step::Copy, Path("fauna.csv.original"), EIO);
    // The directives must reach the box unchanged, while the closing line break is dropped, since
    // the reason stands inside quotation marks.
    m_files.SetSystemMessage("Disk %s at 100%n full\r\n");
    EXPECT_FALSE(CBackupInstaller::Restore(Path("fauna.csv"), RestoreKind::Original));
    EXPECT_EQ(m_box.m_shown, Shown{CopyFailed("fauna.csv.original", "fauna.csv",
                                              "Disk %s at 100%n full", "Original")});
    EXPECT_EQ(Read("fauna.csv"), "current");
}

TEST_F(CBackupInstallerTest, ErrorWithoutSystemTextIsUnknown) {
    Write("fauna.csv", "current");
    Write("fauna.csv.last", "previous");
    m_files.FailOn(Step::Copy, Path("fauna.csv.last"), 99999);  // the real table has no entry
    EXPECT_FALSE(CBackupInstaller::Restore(Path("fauna.csv"), RestoreKind::Revert));
    EXPECT_EQ(m_box.m_shown, Shown{CopyFailed("fauna.csv.last", "fauna.csv", "Unknown", "Revert")});
}

TEST_F(CBackupInstallerTest, RestoreThatCannotWriteTheDataFileReportsAndKeepsBoth) {
    // The kept copy reads well; the data file's place (a folder) takes no file.
    m_root.MakeFolder(kFolderName + "/fauna.csv");
    Write("fauna.csv.last", "previous");
    EXPECT_FALSE(CBackupInstaller::Restore(Path("fauna.csv"), RestoreKind::Revert));
    EXPECT_EQ(m_box.m_shown,
              Shown{CopyFailed("fauna.csv.last", "fauna.csv", "Is a directory", "Revert")});
    EXPECT_EQ(Read("fauna.csv.last"), "previous");
    EXPECT_EQ(Files(), (Names{"fauna.csv", "fauna.csv.last"}));  // no passing copy left over
    // Still empty: the copy was not put inside the folder that has the data file's name.
    EXPECT_EQ(m_root.Names(kFolderName + "/fauna.csv"), Names{});
}

TEST(CBackupInstaller, ReasonTextDropsOnlyTheClosingLineBreak) {
    // One line break at the end goes, either "\r\n" or "\n"; a lone "\r" and breaks inside the
    // text stay. A missing or empty message becomes "Unknown", but "\r\n" becomes an empty reason,
    // so whether there is a message is settled before the line break is taken off.
    const std::pair<std::optional<std::string>, std::string> cases[] = {
        {"Access is denied.\r\n", "Access is denied."},
        {"two\r\nlines\r\n", "two\r\nlines"},
        {"bare line feed\n", "bare line feed"},
        {"no line break", "no line break"},
        {"\r\n", ""},
        {"\r", "\r"},
        {"", "Unknown"},
        {std::nullopt, "Unknown"},
    };
    for (const auto& [message, reason] : cases) {
        EXPECT_EQ(CBackupInstaller::ReasonText(message), reason) << message.value_or("(none)");
    }
}

// ---- Through the dataset: the ready flag, the reload and the callback ----

void CountCall(void* context) {
    // The context has to be the address of an int; the tests below pass that of the fixture's
    // m_calls.
    ++*static_cast<int*>(context);
}

// Old and new versions differ in their number of records, 1 against 3 monsters and 1 against 2
// fauna, so the sizes after a call show which version is loaded. The heading line is not counted.
const char kMonsters[] = "faunaid,Type,Level\n1,Gribble,5\n";
const char kMonstersNew[] = "faunaid,Type,Level\n1,Gribble,5\n2,Bogle,9\n7,Moth,1\n";
const char kFauna[] = "faunaid,type,name\n1,Gribble,Gribble Lesser\n";
const char kFaunaNew[] = "faunaid,type,name\n1,Gribble,Gribble Lesser\n2,Bogle,Bog Bogle\n";

// Adds a loaded dataset to the folder, boxes and file operations of the base fixture. Tests set
// the dataset's download fields directly, so no network is needed to reach an install.
class CDatasetInstallTest : public CBackupInstallerTest {
  protected:
    void SetUp() override {
        CBackupInstallerTest::SetUp();
        ResetFolder();
        // The constructor settles paths of its own; they are set again below, before Load, so that
        // what is read and what is later replaced are the files of this test.
        m_dataset = std::make_unique<CDataset>(Path("grimlore").c_str());
        // Pinned to the test's folder whatever the folder setting gives.
        m_dataset->m_dataFolder = Path("");
        m_dataset->m_monstersPath = Path("monsters.csv");
        m_dataset->m_faunaPath = Path("fauna.csv");
        m_dataset->m_downloadPath = Path("download.dat");
        m_dataset->Load();
    }
    // The dataset ends while the registry folder, the message box and the file operations are
    // still replaced.
    void TearDown() override { m_dataset.reset(); }
    // Back to the two data files the dataset was loaded from, and nothing else.
    void ResetFolder() const {
        // Files gives a set of its own, so removing files does not disturb the loop. The call to
        // remove throws for a folder that is not empty, so this suits tests that leave plain files
        // behind.
        for (const std::string& name : Files()) {
            std::filesystem::remove(Path(name));
        }
        Write("monsters.csv", kMonsters);
        Write("fauna.csv", kFauna);
    }
    // Leaves things as a finished download would: the bytes in download.dat, the number of the
    // file they are meant for, and the ready flag, without which InstallDownload does nothing.
    void Download(int target, const std::string& bytes) {
        Write("download.dat", bytes);
        m_dataset->m_downloadTarget = target;
        m_dataset->m_downloadReady = true;
    }
    void InstallDownload() { m_dataset->InstallDownload(CountCall, &m_calls); }

    CRegistryTestFolder m_registry;
    std::unique_ptr<CDataset> m_dataset;
    int m_calls = 0;
};

TEST_F(CDatasetInstallTest, InstallKeepsTheOldFileAsLastReloadsAndCallsBackOnce) {
    struct Case {
        const char* name;
        int target;
        std::string file;
        std::string other;
        const char* old;
        const char* download;
        size_t monsters;  // records after the reload
        size_t fauna;
    };
    const Case cases[] = {
        {"monsters.csv", CDataset::kMonstersFile, "monsters.csv", "fauna.csv", kMonsters,
         kMonstersNew, 3, 1},
        {"fauna.csv", CDataset::kFaunaFile, "fauna.csv", "monsters.csv", kFauna, kFaunaNew, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetFolder();
        // The row before left its new records loaded, so the dataset is read again from the files
        // just put back.
        m_dataset->Load();
        m_calls = 0;
        const std::optional<std::string> other = Read(c.other);
        Download(c.target, c.download);
        InstallDownload();
        EXPECT_EQ(m_calls, 1);
        EXPECT_FALSE(m_dataset->m_downloadReady);
        EXPECT_TRUE(m_box.m_shown.empty());
        EXPECT_EQ(Read(c.file), c.download);
        EXPECT_EQ(Read(c.file + ".last"), c.old);
        // Compared with what was read before the install: the data file that is not the target
        // keeps its bytes.
        EXPECT_EQ(Read(c.other), other);
        EXPECT_EQ(Files(), (Names{c.file, c.file + ".last", c.other}));
        EXPECT_EQ(m_dataset->m_monsterRecords.Size(), c.monsters);
        EXPECT_EQ(m_dataset->m_faunaRecords.Size(), c.fauna);
        // Id 7 is in the new monsters alone, so it is found just in the row with 3 records.
        EXPECT_EQ(m_dataset->FindMonster("7") != nullptr, c.monsters == 3);
        // The file says "Bogle" and the lookup "bogle": types are found whatever their case, and
        // this one is in the new fauna alone.
        EXPECT_EQ(m_dataset->RecordsOfType("bogle") != nullptr, c.fauna == 2);
    }
}

TEST_F(CDatasetInstallTest, NoReloadOrCallbackWhenTheInstallStops) {
    struct Fault {
        Step step;
        // A bare name; the loop adds the folder when it sets the fault.
        const char* name;
        int error;
    };
    struct Case {
        const char* what;
        int target;
        std::vector<Fault> faults;
        int answer;
    };
    const Case cases[] = {
        {"backup fails, user says No",
         CDataset::kMonstersFile,
         {{Step::Link, "monsters.csv", EACCES}},
         IDNO},
        {"final rename fails",
         CDataset::kFaunaFile,
         {{Step::Replace, "download.dat", EACCES}},
         IDYES},
        // fauna.csv is then gone from the disk, its data in fauna.csv.last.
        {"no hard links, and the final rename and the move back fail",
         CDataset::kFaunaFile,
         {{Step::Link, "fauna.csv", EPERM},
          {Step::Replace, "download.dat", EACCES},
          {Step::Rename, "fauna.csv.last", EACCES}},
         IDYES},
        {"type other than 0 or 1", 2, {}, IDYES},
        {"negative type", -1, {}, IDYES},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CFaultyFileOperations files;
        for (const Fault& fault : c.faults) {
            files.FailOn(fault.step, Path(fault.name), fault.error);
        }
        m_box.m_answers = {c.answer};
        m_box.m_shown.clear();
        // Three new monsters and one more make four records, so a reload by mistake could not pass
        // for the single record loaded at the start. The fauna rows get the same bytes, as their
        // contents should not be read.
        Download(c.target, std::string(kMonstersNew) + "8,Newt,2\n");
        {
            const CFileOperations::CScopedReplacement installed(files);
            InstallDownload();
        }
        // Not reset between the rows, so one wrong callback would fail the later rows too.
        EXPECT_EQ(m_calls, 0);
        // The flag is cleared even when the install stops, so the same download is not tried again
        // by itself, though download.dat stays.
        EXPECT_FALSE(m_dataset->m_downloadReady);
        EXPECT_EQ(m_dataset->m_monsterRecords.Size(), 1u);
        // Holds even where fauna.csv is gone from the disk: without a reload the records in memory
        // stay usable.
        EXPECT_EQ(m_dataset->m_faunaRecords.Size(), 1u);
        EXPECT_TRUE(Read("download.dat").has_value());
        EXPECT_EQ(Read("monsters.csv"), kMonsters);
        // Each row with a valid target shows one box, the question or the failure. A target of 2
        // or -1 is turned away in silence, before any file is touched.
        EXPECT_EQ(m_box.m_shown.size(), c.target == 2 || c.target == -1 ? 0u : 1u);
        // Needed between rows, since the one without hard links leaves fauna.csv missing and its
        // data in ".last".
        ResetFolder();
    }
}

TEST_F(CDatasetInstallTest, InstallWithoutAFinishedDownloadDoesNothing) {
    // The file is there but the flag is not set: finding download.dat is not enough, as it could
    // be left from an earlier try.
    Write("download.dat", kMonstersNew);
    InstallDownload();
    EXPECT_EQ(m_calls, 0);
    EXPECT_FALSE(m_dataset->m_downloadReady);
    EXPECT_EQ(Files(), (Names{"download.dat", "fauna.csv", "monsters.csv"}));
    EXPECT_TRUE(m_box.m_shown.empty());
}

TEST_F(CDatasetInstallTest, OriginalOfFaunaReloadsAndLeavesMonsters) {
    // Both data files get an original, so restoring the wrong one would show in monsters.csv.
    Write("fauna.csv.original", kFaunaNew);
    Write("monsters.csv.original", kMonstersNew);
    m_dataset->RestoreBackup(CDataset::kFaunaFile, CountCall, &m_calls, RestoreKind::Original);
    EXPECT_EQ(m_calls, 1);
    EXPECT_EQ(Read("fauna.csv"), kFaunaNew);
    EXPECT_EQ(Read("monsters.csv"), kMonsters);
    EXPECT_EQ(m_dataset->m_faunaRecords.Size(), 2u);
    EXPECT_NE(m_dataset->RecordsOfType("bogle"), nullptr);
}

TEST_F(CDatasetInstallTest, FailedOrInvalidRestoreNeitherReloadsNorCallsBack) {
    m_dataset->RestoreBackup(CDataset::kMonstersFile, CountCall, &m_calls, RestoreKind::Revert);
    EXPECT_EQ(m_box.m_shown, Shown{CopyFailed("monsters.csv.last", "monsters.csv",
                                              "No such file or directory", "Revert")});
    // With this file in place a Revert of the monsters would now succeed, so the target 2 is the
    // one thing that stops the next call.
    Write("monsters.csv.last", kMonstersNew);
    m_dataset->RestoreBackup(2, CountCall, &m_calls, RestoreKind::Revert);
    EXPECT_EQ(m_calls, 0);
    // Still the box of the first call: an invalid target shows none.
    EXPECT_EQ(m_box.m_shown.size(), 1u);
    EXPECT_EQ(Read("monsters.csv"), kMonsters);
    EXPECT_EQ(m_dataset->m_monsterRecords.Size(), 1u);
}

TEST_F(CDatasetInstallTest, RestoreThatCannotWriteTheDataFileNeitherReloadsNorCallsBack) {
    Write("monsters.csv.last", kMonstersNew);
    // A folder takes the data file's name, so the kept copy can be read but not put in place. The
    // records in memory then have no file behind them and must survive the failed restore.
    std::filesystem::remove(Path("monsters.csv"));
    m_root.MakeFolder(kFolderName + "/monsters.csv");
    m_dataset->RestoreBackup(CDataset::kMonstersFile, CountCall, &m_calls, RestoreKind::Revert);
    EXPECT_EQ(m_box.m_shown,
              Shown{CopyFailed("monsters.csv.last", "monsters.csv", "Is a directory", "Revert")});
    EXPECT_EQ(m_calls, 0);
    EXPECT_EQ(m_dataset->m_monsterRecords.Size(), 1u);  // the records loaded before
    EXPECT_EQ(Read("monsters.csv.last"), kMonstersNew);
}

}  // namespace
