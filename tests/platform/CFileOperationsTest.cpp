/*
 * Runs CFileOperations on real files in temporary folders and checks three things together: the
 * result of a call, the error number it leaves, and what is on disk afterwards. Renaming without
 * replacing goes through a parameterized fixture, so that both ways of doing it meet the same
 * checks; the other tests call one object directly. LastError is read straight after the failing
 * call and from the same object, before another call can change it. Comparing the full set of
 * names in a folder also reveals leftovers that a look at the target alone would miss.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/CFileOperations.h"
#include "tests/support/CTemporaryFolder.h"

namespace {

using Names = std::set<std::string>;

// Names with bytes that a careless layer would mangle: format directives, blanks, control
// and non-UTF-8 bytes.
const std::string kOddName = "odd %s%n \x01\xff name";

// The real operations, with the link-based rename within reach.
class CLinkRenameOperations : public CFileOperations {
  public:
    // Goes straight to the link-based way, whichever way the base class's Rename would take on
    // this file system.
    bool Rename(const std::string& from, const std::string& to) override {
        return RenameByLink(from, to);
    }
};

// Runs the same checks over both ways of renaming without replacing.
class CFileOperationsRename : public ::testing::TestWithParam<bool> {
  protected:
    bool Rename(const std::string& from, const std::string& to) {
        return GetParam() ? m_byLink.Rename(from, to) : m_real.Rename(from, to);
    }
    // Each object keeps its own error, so this must ask the one that Rename used for the same
    // parameter.
    int LastError() const { return GetParam() ? m_byLink.LastError() : m_real.LastError(); }

    CTemporaryFolder m_dir;
    CFileOperations m_real;
    CLinkRenameOperations m_byLink;
};

TEST_P(CFileOperationsRename, MovesAFileToAFreeName) {
    m_dir.Write("a", "alpha");
    ASSERT_TRUE(Rename(m_dir / "a", m_dir / kOddName));
    // The set must hold the new name alone. A rename by link that failed to drop the first name
    // would leave "a" here as well, with the contents still reading correctly.
    EXPECT_EQ(m_dir.Names(), Names{kOddName});
    EXPECT_EQ(m_dir.Read(kOddName), "alpha");
}

TEST_P(CFileOperationsRename, RefusesATakenNameAndLeavesBothFiles) {
    m_dir.Write("a", "alpha");
    m_dir.Write("b", "beta");
    EXPECT_FALSE(Rename(m_dir / "a", m_dir / "b"));
    EXPECT_EQ(LastError(), EEXIST);
    EXPECT_EQ(m_dir.Read("a"), "alpha");
    EXPECT_EQ(m_dir.Read("b"), "beta");
}

TEST_P(CFileOperationsRename, ReportsAMissingSource) {
    EXPECT_FALSE(Rename(m_dir / "missing", m_dir / "b"));
    EXPECT_EQ(LastError(), ENOENT);
    // The failed call must not leave an empty "b" behind either.
    EXPECT_TRUE(m_dir.Names().empty());
}

// Bool() supplies false and true, so each of the three tests above runs twice: first with the real
// Rename, then by link.
INSTANTIATE_TEST_SUITE_P(InOneStepOrByLink, CFileOperationsRename, ::testing::Bool());

TEST(CFileOperations, ReplaceTakesTheNameOfAnExistingFile) {
    CTemporaryFolder dir;
    CFileOperations files;
    dir.Write("new", "fresh");
    dir.Write("old", "stale");
    ASSERT_TRUE(files.Replace(dir / "new", dir / "old"));
    EXPECT_EQ(dir.Names(), Names{"old"});
    EXPECT_EQ(dir.Read("old"), "fresh");

    // The first Replace used up "new", so the same call now has no source. It must fail before it
    // touches "old".
    EXPECT_FALSE(files.Replace(dir / "new", dir / "old"));
    EXPECT_EQ(files.LastError(), ENOENT);
    EXPECT_EQ(dir.Read("old"), "fresh");
}

TEST(CFileOperations, LinkGivesASecondNameAndNeverTakesOne) {
    CTemporaryFolder dir;
    CFileOperations files;
    dir.Write("file", "data");
    dir.Write("taken", "other");
    ASSERT_TRUE(files.Link(dir / "file", dir / kOddName));
    EXPECT_EQ(dir.Names(), (Names{"file", "taken", kOddName}));
    EXPECT_EQ(dir.Read(kOddName), "data");
    struct stat info {};
    ASSERT_EQ(::stat((dir / "file").c_str(), &info), 0);
    // Equal contents could also come from a copy; a link count of 2 proves that both names belong
    // to one file.
    EXPECT_EQ(info.st_nlink, 2u);

    EXPECT_FALSE(files.Link(dir / "file", dir / "taken"));
    EXPECT_EQ(files.LastError(), EEXIST);
    EXPECT_EQ(dir.Read("taken"), "other");
    EXPECT_FALSE(files.Link(dir / "missing", dir / "new"));
    EXPECT_EQ(files.LastError(), ENOENT);
    // Only a refusal of second names as such means a file system without hard links.
    EXPECT_TRUE(CFileOperations::GivesNoSecondNames(EPERM));
    EXPECT_FALSE(CFileOperations::GivesNoSecondNames(EEXIST));
    EXPECT_FALSE(CFileOperations::GivesNoSecondNames(ENOENT));
}

TEST(CFileOperations, FlushAndCloseWritesWhatIsBuffered) {
    CTemporaryFolder dir;
    CFileOperations files;
    std::FILE* file = std::fopen((dir / "out").c_str(), "w");
    ASSERT_NE(file, nullptr);
    // So short a text normally stays in the stream's buffer, so the file holds it only once
    // FlushAndClose has written it out. The stream is closed by that call and must not be used
    // again.
    ASSERT_GE(std::fputs("buffered line\n", file), 0);
    EXPECT_TRUE(files.FlushAndClose(file));
    EXPECT_EQ(dir.Read("out"), "buffered line\n");
    EXPECT_TRUE(files.SyncFolder(dir.Path()));
    EXPECT_FALSE(files.SyncFolder(dir / "missing/"));
    EXPECT_EQ(files.LastError(), ENOENT);
}

TEST(CFileOperations, NamesFolderTakesTheNameItself) {
    CTemporaryFolder dir;
    CFileOperations files;
    dir.MakeFolder("folder");
    dir.Write("file", "data");
    std::filesystem::create_directory_symlink(dir / "folder", dir / "link");
    EXPECT_TRUE(files.NamesFolder(dir / "folder"));
    EXPECT_FALSE(files.NamesFolder(dir / "file"));
    // The link leads to a real folder, but the name itself is a link, so the test must not follow
    // it.
    EXPECT_FALSE(files.NamesFolder(dir / "link"));
    EXPECT_FALSE(files.NamesFolder(dir / "missing"));
}

TEST(CFileOperations, RemoveDeletesFilesOnly) {
    CTemporaryFolder dir;
    CFileOperations files;
    dir.Write(kOddName, "x");
    dir.MakeFolder("folder");
    EXPECT_TRUE(files.Remove(dir / kOddName));
    EXPECT_FALSE(files.Remove(dir / kOddName));
    EXPECT_EQ(files.LastError(), ENOENT);
    // The folder is empty, so a removal that also tried rmdir would succeed; the refusal has to
    // come from its being a folder.
    EXPECT_FALSE(files.Remove(dir / "folder"));
    EXPECT_EQ(files.LastError(), EISDIR);
    EXPECT_EQ(dir.Names(), Names{"folder"});
}

TEST(CFileOperations, CopyWritesTheWholeFileWithOrWithoutATarget) {
    // Sizes around the copy's block size catch a short or repeated last block.
    for (size_t size : {size_t{0}, size_t{1}, size_t{65536}, size_t{3 * 65536 + 7}}) {
        for (bool targetExists : {false, true}) {
            SCOPED_TRACE(testing::Message() << size << " bytes, target exists " << targetExists);
            CTemporaryFolder dir;
            CFileOperations files;
            std::string bytes(size, '\0');
            for (size_t i = 0; i < size; ++i) {
                // i * 7 alone repeats every 256 bytes, which would make all blocks alike. Adding i
                // / 251 shifts the pattern: byte 0 is 0, while byte 65536 is 261 reduced to 5, so
                // a block written twice or out of order is noticed.
                bytes[i] = static_cast<char>(i * 7 + i / 251);
            }
            dir.Write("source", bytes);
            if (targetExists) {
                // The old target is 100 bytes longer than the source, so a copy that overwrote it
                // without cutting it off would leave a tail of "z".
                dir.Write(kOddName, std::string(size + 100, 'z'));
            }
            ASSERT_TRUE(files.Copy(dir / "source", dir / kOddName));
            EXPECT_EQ(dir.Read(kOddName), bytes);
            EXPECT_EQ(dir.Read("source"), bytes);
            EXPECT_EQ(dir.Names(), (Names{"source", kOddName}));  // no passing copy left over
        }
    }
}

TEST(CFileOperations, FailedCopyLeavesTheTargetAndNoLeftovers) {
    struct Case {
        const char* what;
        std::string from;
        std::string to;
        int error;
    };
    // One folder serves all the cases, so each must leave it exactly as it found it, or the name
    // check of that case and the ones after it fails.
    CTemporaryFolder dir;
    dir.Write("source", "new data");
    dir.Write("target", "old data");
    dir.MakeFolder("folder");
    const Case cases[] = {
        {"missing source", dir / "missing", dir / "target", ENOENT},
        {"source is a folder", dir / "folder", dir / "target", EISDIR},
        {"target is a folder", dir / "source", dir / "folder", EISDIR},
        {"target's folder is missing", dir / "source", dir / "nowhere/target", ENOENT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CFileOperations files;
        EXPECT_FALSE(files.Copy(c.from, c.to));
        EXPECT_EQ(files.LastError(), c.error);
        EXPECT_EQ(dir.Read("target"), "old data");
        EXPECT_EQ(dir.Names(), (Names{"folder", "source", "target"}));
    }
}

// Whatever holds the name has to be taken away before the file is made. Opening it in place would
// write through either kind of link into "keep", would create "gone" through the dangling one, and
// would block on the pipe until a reader came.
TEST(CFileOperations, AnOwnFileIsAlwaysARegularFileWithOneName) {
    namespace fs = std::filesystem;
    // Each makes what the name "own" is before, beside the file "keep".
    const std::pair<const char*, std::function<void(const CTemporaryFolder&)>> cases[] = {
        {"no file yet", [](const CTemporaryFolder&) {}},
        {"a regular file", [](const CTemporaryFolder& dir) { dir.Write("own", "stale text"); }},
        {"a link to a file",
         [](const CTemporaryFolder& dir) { fs::create_symlink(dir / "keep", dir / "own"); }},
        {"a link to nowhere",
         [](const CTemporaryFolder& dir) { fs::create_symlink(dir / "gone", dir / "own"); }},
        {"a second name of a file",
         [](const CTemporaryFolder& dir) { fs::create_hard_link(dir / "keep", dir / "own"); }},
        {"a pipe nobody reads",
         [](const CTemporaryFolder& dir) { ASSERT_EQ(::mkfifo((dir / "own").c_str(), 0600), 0); }},
        {"an empty folder", [](const CTemporaryFolder& dir) { dir.MakeFolder("own"); }},
    };
    for (const auto& [what, makeName] : cases) {
        SCOPED_TRACE(what);
        CTemporaryFolder dir;
        dir.Write("keep", "the user's text");
        makeName(dir);
        CFileOperations files;
        std::FILE* file = files.CreateOwnFile(dir / "own");
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(std::fputs("written\n", file), 1);
        EXPECT_EQ(std::fclose(file), 0);
        struct stat info {};
        // lstat looks at the name itself. stat would follow a symbolic link that was left in place
        // and report the regular file behind it.
        ASSERT_EQ(::lstat((dir / "own").c_str(), &info), 0);
        EXPECT_TRUE(S_ISREG(info.st_mode));
        // A count of 2 would mean that "own" still shares its file with "keep".
        EXPECT_EQ(info.st_nlink, 1u);
        EXPECT_EQ(dir.Read("own"), "written\n");
        EXPECT_EQ(dir.Read("keep"), "the user's text");
        EXPECT_EQ(dir.Names(), (Names{"keep", "own"}));
    }
}

// An empty folder gives way to an own file, but one with contents is refused, so nothing inside it
// is lost.
TEST(CFileOperations, AnOwnFileThatCannotBeMadeLeavesWhatIsThere) {
    CTemporaryFolder dir;
    dir.MakeFolder("folder");
    dir.Write("folder/kept", "x");
    CFileOperations files;
    EXPECT_EQ(files.CreateOwnFile(dir / "folder"), nullptr);
    EXPECT_EQ(files.LastError(), ENOTEMPTY);
    EXPECT_EQ(dir.Names("folder"), Names{"kept"});
    EXPECT_EQ(files.CreateOwnFile(dir / "missing/own"), nullptr);
    EXPECT_EQ(files.LastError(), ENOENT);
}

TEST(CFileOperations, SystemMessagesEndWithALineBreakAndUnknownNumbersHaveNone) {
    CFileOperations files;
    EXPECT_EQ(files.SystemMessage(ENOENT), "No such file or directory\r\n");
    EXPECT_EQ(files.SystemMessage(EEXIST), "File exists\r\n");
    // The C library has a text even for unknown numbers, such as "Unknown error 99999" in glibc;
    // that must come back as nothing and not as a message.
    EXPECT_EQ(files.SystemMessage(99999), std::nullopt);
    EXPECT_EQ(files.SystemMessage(-1), std::nullopt);
}

TEST(CFileOperations, FoldersAreMadeAndTestedForWriting) {
    CTemporaryFolder dir;
    dir.Write("file", "x");
    CFileOperations files;

    EXPECT_TRUE(files.Exists(dir / "file"));
    EXPECT_TRUE(files.Exists(dir.Path()));
    EXPECT_FALSE(files.Exists(dir / "missing"));
    EXPECT_EQ(files.LastError(), ENOENT);

    // The doubled and the trailing slash must not count as folders with empty names.
    ASSERT_TRUE(files.MakeFolders(dir / "a//b/c/"));
    EXPECT_TRUE(files.CanWriteIn(dir / "a/b/c"));
    EXPECT_TRUE(files.MakeFolders(dir / "a/b"));  // there already
    const std::filesystem::perms made = std::filesystem::status(dir / "a").permissions();
    // Checked on "a", which was made only on the way to "c", so folders in between are closed to
    // others as well. With a usual umask of 022, plain 0777 would end as 0755 and fail here. The
    // mask drops special bits such as set-group-ID, which a folder can inherit.
    EXPECT_EQ(made & std::filesystem::perms::all, std::filesystem::perms::owner_all);

    EXPECT_FALSE(files.MakeFolders(dir / "file"));
    // mkdir alone would answer EEXIST for a taken name; ENOTDIR tells the caller that what is
    // there is no folder.
    EXPECT_EQ(files.LastError(), ENOTDIR);
    EXPECT_FALSE(files.MakeFolders(dir / "file/sub"));
    EXPECT_FALSE(files.CanWriteIn(dir / "file"));
    EXPECT_EQ(files.LastError(), ENOTDIR);
    EXPECT_FALSE(files.CanWriteIn(dir / "missing"));
    EXPECT_EQ(files.LastError(), ENOENT);
    if (::geteuid() != 0) {  // the superuser may write everywhere
        // Read and search stay allowed, so the missing write permission is the only possible
        // reason for the refusal.
        std::filesystem::permissions(
            dir / "a/b", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        EXPECT_FALSE(files.CanWriteIn(dir / "a/b"));
        EXPECT_EQ(files.LastError(), EACCES);
        // Write permission is needed again to delete "c" from this folder when the temporary
        // folder is cleared.
        std::filesystem::permissions(dir / "a/b", std::filesystem::perms::owner_all);
    }
}

}  // namespace
