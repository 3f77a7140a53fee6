/*
 * Exercises the recognition of help and version questions on the command line and the answers
 * given to them. Two helpers put a program name in front of the listed arguments: one only
 * classifies them, the other runs the full answer and collects its status and the text of both
 * output streams. The tests move from recognition through the version text and the failures to the
 * layout and wording of the usage text, which is held against the manual page source on disk.
 * Files that a test writes go to a temporary folder of its own, so the tests can run in any order.
 */
#include "app/CCommandLineAnswer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/CVersionResourceWriter.h"
#include "tests/support/CTemporaryFolder.h"
#include "tests/support/VersionedFile.h"

namespace {

using Question = CCommandLineAnswer::Question;

// The vector is taken by value so that the program name can go in front as argv[0]; callers list
// only what follows it. {"-h"} thus becomes a count of 2.
CCommandLineAnswer::Question Find(std::vector<const char*> args) {
    args.insert(args.begin(), "grimlore");
    return CCommandLineAnswer::Find(static_cast<int>(args.size()), args.data());
}

// An empty status means that nothing was asked; 0 or 1 is the exit status of an answer given or
// failed.
struct Answered {
    std::optional<int> status;
    std::string out;
    std::string err;
};

// With a null versionFile the numbers come from the running program itself, which the first
// version check relies on; a path reads that file instead.
Answered Answer(std::vector<const char*> args, const char* versionFile = nullptr) {
    args.insert(args.begin(), "grimlore");
    std::ostringstream out;
    std::ostringstream err;
    const std::optional<int> status = CCommandLineAnswer::Answer(
        static_cast<int>(args.size()), args.data(), out, err, versionFile);
    return {status, out.str(), err.str()};
}

TEST(CCommandLineAnswer, OnlyTheExactArgumentsAskAndTheFirstOneCounts) {
    struct Case {
        std::vector<const char*> args;
        Question question;
    };
    // {"--version", "--help"} and {"-h", "-V"} together show that position decides, not a ranking
    // of the two questions.
    const std::vector<Case> cases = {
        {{}, Question::kNone},
        {{"--help"}, Question::kHelp},
        {{"-h"}, Question::kHelp},
        {{"--version"}, Question::kVersion},
        {{"-V"}, Question::kVersion},
        {{"/debug", "--version"}, Question::kVersion},
        {{"--version", "--help"}, Question::kVersion},
        {{"-h", "-V"}, Question::kHelp},
        // A word after a switch is that switch's value, but these still ask.
        {{"/x", "-h"}, Question::kHelp},
        // Anything else is a switch or a plain argument as ever.
        {{"/debug", "-debug", "--debug"}, Question::kNone},
        {{"-help", "/help", "/h", "--Help", "-H"}, Question::kNone},
        {{"-version", "/version", "-v", "/V", "--version=1", "version", "help"}, Question::kNone},
    };
    // The joined arguments tell which row failed; the row without arguments has an empty label.
    for (const Case& c : cases) {
        std::string label;
        for (const char* arg : c.args) {
            label += std::string(arg) + ' ';
        }
        EXPECT_EQ(Find(c.args), c.question) << label;
    }
}

// An empty status is not the same as 0: a caller can go on as usual only if it can tell "not
// asked" from "answered".
TEST(CCommandLineAnswer, NoQuestionAnswersNothing) {
    const Answered answered = Answer({"/debug", "x"});
    EXPECT_FALSE(answered.status.has_value());
    EXPECT_EQ(answered.out, "");
    EXPECT_EQ(answered.err, "");
}

TEST(CCommandLineAnswer, VersionComesFromTheFixedPartOfTheVersionInformation) {
    // This test program carries the program's own version information.
    Answered answered = Answer({"--version"});
    EXPECT_EQ(answered.status, 0);
    EXPECT_EQ(answered.out, "grimlore 2.2.0.0\n");
    EXPECT_EQ(answered.err, "");

    // Another file's numbers, unlike the text fields, which are not read.
    CTemporaryFolder folder;
    // The text field says 9, 9, 9, 9 and the product version below is 7.7, so an answer taken from
    // either would differ from the expected one.
    VersionedFile file{{{"040904B0", {{"FileVersion", "9, 9, 9, 9"}}}}, {{0x0409, 0x04B0}}};
    FixedVersionInfo fixed;
    // Each call joins two 16-bit parts, the more significant first. 65535 is the largest value a
    // part can hold, and would come out as -1 if it were read as signed.
    fixed.fileVersionMS = CVersionResourceWriter::Pack(1, 65535);
    fixed.fileVersionLS = CVersionResourceWriter::Pack(30, 0);
    fixed.productVersionMS = CVersionResourceWriter::Pack(7, 7);
    ASSERT_TRUE(file.Write(folder / "versioned", fixed));
    answered = Answer({"-V", "/debug"}, (folder / "versioned").c_str());
    EXPECT_EQ(answered.status, 0);
    EXPECT_EQ(answered.out, "grimlore 1.65535.30.0\n");
}

TEST(CCommandLineAnswer, UnreadableVersionIsAnErrorOnStandardError) {
    CTemporaryFolder folder;
    folder.Write("plain", "no version information here\n");
    // One file exists without version information, the other does not exist at all; both end in
    // the same message.
    for (const std::string& file : {folder / "plain", folder / "missing"}) {
        const Answered answered = Answer({"--version"}, file.c_str());
        EXPECT_EQ(answered.status, 1) << file;
        EXPECT_EQ(answered.out, "") << file;
        EXPECT_EQ(answered.err, "grimlore: cannot read the program's version information\n");
    }
}

TEST(CCommandLineAnswer, AnswerThatCannotBeWrittenIsAnError) {
    const char* argv[] = {"grimlore", "--help"};
    std::ostringstream out;
    // With the bad bit set, insertions into the stream fail. The question itself is valid, so the
    // status of 1 can come only from the writing.
    out.setstate(std::ios::badbit);
    std::ostringstream err;
    EXPECT_EQ(CCommandLineAnswer::Answer(2, argv, out, err), 1);
    EXPECT_EQ(err.str(), "grimlore: cannot write the answer\n");
}

TEST(CCommandLineAnswer, UsageFitsSeventyNineColumnsWithItsOptionListSetApart) {
    constexpr size_t kColumns = 79;
    std::istringstream usage(Answer({"--help"}).out);
    std::vector<std::string> lines;
    for (std::string line; std::getline(usage, line);) {
        // The size is in bytes, so a character outside ASCII would count as more than one column.
        EXPECT_LE(line.size(), kColumns) << line;
        EXPECT_EQ(line.find('\t'), std::string::npos) << line;
        lines.push_back(line);
    }
    // The option list: from the first line that starts with an option to the last; a blank
    // line on either side.
    const auto isOption = [](const std::string& line) {
        // Searching backwards from position 0 can match only at the start of the line, which makes
        // this a prefix test.
        return line.rfind("  /", 0) == 0 || line.rfind("  --", 0) == 0;
    };
    const auto first = std::find_if(lines.begin(), lines.end(), isOption);
    // The base of a reverse iterator points one past the line it found, so this is the line after
    // the option list.
    const auto last = std::find_if(lines.rbegin(), lines.rend(), isOption).base();
    // The checks on both iterators come before they are used: one line must precede the list and
    // one must follow it.
    ASSERT_NE(first, lines.end());
    ASSERT_NE(first, lines.begin());
    EXPECT_EQ(*(first - 1), "");
    ASSERT_NE(last, lines.end());
    EXPECT_EQ(*last, "") << *last;
}

TEST(CCommandLineAnswer, UsageNamesTheSwitchTheFilesAndTheManualPagesVariables) {
    const Answered answered = Answer({"-h"});
    EXPECT_EQ(answered.status, 0);
    EXPECT_EQ(answered.err, "");
    const std::string& usage = answered.out;
    EXPECT_EQ(usage.rfind("Usage: grimlore ", 0), 0u) << usage;
    for (const char* text : {"/debug", "-debug", "--help", "-h", "--version", "-V", "system.reg",
                             "~/.config/grimlore/", "~/.local/share/grimlore/", "DataFilePath",
                             ".original", "/usr/lib/grimlore/", "/usr/share/doc/grimlore/"}) {
        EXPECT_NE(usage.find(text), std::string::npos) << text;
    }

    // Every variable that the manual page's ENVIRONMENT section describes: the line after
    // each ".TP" names one or two.
    std::ifstream page(GRIMLORE_TEST_DATA_DIR "/../../packaging/grimlore.1.in");
    ASSERT_TRUE(page) << "no manual page";
    std::set<std::string> variables;
    bool inEnvironment = false;
    bool named = false;
    // At least three characters are needed, so the page's own .B and .BR macros are not taken for
    // variable names.
    const std::regex variable("[A-Z][A-Z_]{2,}");
    for (std::string line; std::getline(page, line);) {
        // The flag is set anew at each heading, so the next section's heading also ends this one.
        if (line.rfind(".SH", 0) == 0) {
            inEnvironment = line == ".SH ENVIRONMENT";
        } else if (inEnvironment && named) {
            for (std::sregex_iterator it(line.begin(), line.end(), variable), last; it != last;
                 ++it) {
                variables.insert(it->str());
            }
        }
        // Set last, so that in the next round it tells whether the line before was ".TP". Outside
        // the section it stays false, and entries there are passed over.
        named = inEnvironment && line == ".TP";
    }
    // Guards the loop below, which would pass without checking anything if a change in the page's
    // layout left the set empty.
    EXPECT_GE(variables.size(), 10u);
    for (const std::string& name : variables) {
        EXPECT_NE(usage.find(name), std::string::npos) << name;
    }
}

}  // namespace
