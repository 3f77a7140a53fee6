// The transfer of a download source into download.dat and its install, against a real HTTP
// server on 127.0.0.1.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/CDataset.h"
#include "data/CDownloadSourceList.h"
#include "download/CDownloadProgressText.h"
#include "platform/CCurlLibrary.h"
#include "platform/CHttpFile.h"
#include "platform/CMessageBoxService.h"
#include "platform/CStallTimeout.h"
#include "platform/CStopRequest.h"
#include "tests/download/CRawHttpServer.h"
#include "tests/download/CTestHttpServer.h"
#include "tests/support/CRegistryTestFolder.h"
#include "tests/support/CScriptedMessageBox.h"
#include "tests/support/CompressedText.h"

namespace {

using Report = std::tuple<uint32_t, uint32_t, bool>;
using namespace std::chrono_literals;

// The data folder's six texts differ from one another in the name or the level: Lesser, Older and
// First for fauna.csv, and levels 5, 4 and 3 for monsters.csv. A comparison therefore tells which
// copy ended up where. The tildes keep the comma inside the name from splitting the field.
const char kFauna[] = "faunaid,type,name\n1,Gribble,~Gribble, Lesser~\n";
const char kMonsters[] = "faunaid,Type,Level\n1,Gribble,5\n";
const char kFaunaLast[] = "faunaid,type,name\n1,Gribble,~Gribble, Older~\n";
const char kMonstersLast[] = "faunaid,Type,Level\n1,Gribble,4\n";
const char kFaunaOriginal[] = "faunaid,type,name\n1,Gribble,~Gribble, First~\n";
const char kMonstersOriginal[] = "faunaid,Type,Level\n1,Gribble,3\n";
// Three lines of 2, 3 and 4 bytes with their line feeds, so the running byte count passes 2 and 5
// and ends at 9. It has no faunaid column, so tests that use it to complete a transfer pair it
// with kNoFile.
const char kBody[] = "a\nbb\nccc\n";
// A source of this type installs nothing, so that any body completes its transfer.
const char kNoFile[] = "2";

// The data folder's files whose bytes a failed download must leave as they are.
const char* const kKeptFiles[] = {"fauna.csv",          "monsters.csv",
                                  "fauna.csv.last",     "monsters.csv.last",
                                  "fauna.csv.original", "monsters.csv.original"};

// `bytes` in the chunked transfer coding, in pieces of a few kilobytes.
std::string ChunkedBody(const std::string& bytes) {
    // 8500 bytes go out as chunks of 4000, 4000 and 500. Empty input skips the loop and leaves
    // just the closing chunk.
    constexpr size_t kPiece = 4000;
    std::string body;
    for (size_t at = 0; at < bytes.size(); at += kPiece) {
        const std::string piece = bytes.substr(at, kPiece);
        char size[32];
        // A chunk opens with its size in bare hexadecimal, so a full piece of 4000 bytes is
        // announced as "fa0". The buffer has room for the sixteen digits of a 64-bit size, the
        // line end and the terminator.
        std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
        body += size + piece + "\r\n";
    }
    // The chunk of size zero ends the body. It is added even when the bytes given are a truncated
    // compressed stream, so that the HTTP transfer itself looks complete and just the decoder can
    // notice the loss.
    return body + "0\r\n\r\n";
}

// A monsters.csv of `count` creatures, long enough for a compressed body to arrive in many
// pieces.
std::string ManyMonsters(int count) {
    // This header is 19 bytes long with its line feed. CompressedBodiesAreStoredDecoded cuts off
    // exactly that many to put another header before the same rows, so both places must change
    // together.
    std::string monsters = "faunaid,Type,Level\n";
    for (int id = 1; id <= count; ++id) {
        monsters += std::to_string(id) + ",Gribble," + std::to_string(id % 90) + "\n";
    }
    return monsters;
}

// `text` (under 256 bytes) as a zstd frame of one block stored as it is.
std::string ZstdFrame(const std::string& text) {
    constexpr char kMagic[] = "\x28\xB5\x2F\xFD";
    constexpr char kSingleSegment = '\x20';  // no window size, a one-byte content size
    constexpr uint32_t kLastBlock = 1;       // of the stored kind (0)
    constexpr int kBlockSizeShift = 3;
    // The block header packs the last-block flag in bit 0, the kind in bits 1 and 2 and the size
    // from bit 3 up. For a text of 31 bytes it is 31 * 8 + 1 = 249, which the loop below writes
    // low byte first as F9 00 00.
    const uint32_t block = kLastBlock | static_cast<uint32_t>(text.size()) << kBlockSizeShift;
    // The length is given because the array also holds the literal's terminating zero, which must
    // not enter the frame.
    std::string frame(kMagic, 4);
    frame += kSingleSegment;
    frame += static_cast<char>(text.size());
    for (int byte = 0; byte < 3; ++byte) {
        frame += static_cast<char>((block >> (8 * byte)) & 0xFF);
    }
    return frame + text;
}

// A connection that stalls fails after one second, while it lives.
class COneSecondStall : public CStallTimeout {
  public:
    long Seconds() const override { return 1; }

  private:
    // As a member, the replacement ends together with the object, so a test has to keep the object
    // in scope for as long as its transfers run.
    CScopedReplacement m_installed{*this};
};

// A port on 127.0.0.1 that listens and never accepts: a connection made to it waits in its
// queue, where the test sees it.
class CListeningPort {
  public:
    CListeningPort() {
        m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        // The address still has port 0 at the bind, which lets the kernel pick a free one, and
        // getsockname reads that choice back into the same structure. If any step fails, m_port
        // stays -1, so a user must check Port() before building a URL from it.
        if (m_socket >= 0 && ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
            ::listen(m_socket, kBacklog) == 0 &&
            ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
            m_port = ntohs(address.sin_port);
        }
    }
    ~CListeningPort() { ::close(m_socket); }
    CListeningPort(const CListeningPort&) = delete;
    CListeningPort& operator=(const CListeningPort&) = delete;

    int Port() const { return m_port; }
    // Whether a connection has been made to the port (the kernel queues it whole).
    bool WasConnected() const {
        // A listening socket becomes readable once a connection waits in its queue. The zero
        // timeout makes this a check without waiting, and since nothing accepts the connection, it
        // stays queued for a later call.
        pollfd waiting{m_socket, POLLIN, 0};
        return ::poll(&waiting, 1, 0) > 0;
    }

  private:
    static constexpr int kBacklog = 8;
    int m_socket = -1;
    int m_port = -1;
};

// Tells whether anything has opened the file `path` since construction.
class CFileOpenWatch {
  public:
    explicit CFileOpenWatch(const std::string& path)
        : m_watch(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        // The watch is on the file itself, so the file has to exist already. Opens by any process
        // count, this test included, so write the file before constructing the watch. m_added
        // stays false if either system call fails, and WasOpened would then report nothing.
        m_added = m_watch >= 0 && ::inotify_add_watch(m_watch, path.c_str(), IN_OPEN) >= 0;
    }
    ~CFileOpenWatch() { ::close(m_watch); }
    CFileOpenWatch(const CFileOpenWatch&) = delete;
    CFileOpenWatch& operator=(const CFileOpenWatch&) = delete;

    bool IsWatching() const { return m_added; }
    bool WasOpened() const {
        // The buffer is aligned because the kernel fills it with inotify_event structures. The
        // descriptor does not block, so with no event pending read returns -1 and the answer is
        // false. Reading takes the events out of the queue, so a second call tells just of later
        // opens.
        alignas(inotify_event) char events[4096];
        return ::read(m_watch, events, sizeof events) > 0;
    }

  private:
    int m_watch;
    bool m_added = false;
};

void Record(void* context, uint32_t bytes, uint32_t total, bool announced) {
    static_cast<std::vector<Report>*>(context)->emplace_back(bytes, total, announced);
}

// A test serves its answers first, then calls Open or OpenUrl, Download and Install in that order.
// Open replaces m_dataset, so anything set on the dataset itself is lost with the next Open, while
// the folder, the server and the reload count last for the whole test.
class CDatasetDownloadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(CCurlLibrary::Startup());
        ASSERT_TRUE(m_server.IsListening());
        // Loopback only, whatever proxy the machine may name.
        ::setenv("no_proxy", "127.0.0.1", 1);
        m_data.Write("fauna.csv", kFauna);
        m_data.Write("monsters.csv", kMonsters);
        m_data.Write("fauna.csv.last", kFaunaLast);
        m_data.Write("monsters.csv.last", kMonstersLast);
        m_data.Write("fauna.csv.original", kFaunaOriginal);
        m_data.Write("monsters.csv.original", kMonstersOriginal);
    }
    // Members are destroyed in reverse order, which would end m_stop and m_reports before the
    // dataset that was given pointers to them. Resetting here ends the dataset while everything it
    // may refer to still exists.
    void TearDown() override { m_dataset.reset(); }

    // An empty optional leaves the entry out of the registry altogether, which is a different case
    // from an entry with empty text.
    struct Source {
        std::optional<std::string> name;
        std::optional<std::string> url;
        std::optional<std::string> type;
    };
    // Writes the sources to the registry and loads a dataset over the data folder.
    void Open(const std::vector<Source>& sources) {
        std::string reg = CRegistryTestFolder::DataFolderEntry(m_data.Path()) +
                          "\n[HKEY_LOCAL_MACHINE\\Software\\Tallowick\\Grimlore\\Download]\n"
                          "\"Count\"=dword:" +
                          Hex(sources.size()) + "\n";
        for (size_t i = 0; i < sources.size(); ++i) {
            const auto value = [&](const char* field, const std::optional<std::string>& text) {
                if (text.has_value()) {
                    reg += "\"" + std::string(field) + std::to_string(i) + "\"=\"" + *text + "\"\n";
                }
            };
            value("url", sources[i].url);
            value("name", sources[i].name);
            value("type", sources[i].type);
        }
        // The registry has to be written before the dataset is constructed, because the sources
        // are loaded from it at construction.
        m_registry.WriteSystem(reg);
        m_dataset = std::make_unique<CDataset>();
        // A failed ASSERT leaves just this helper, not the test that called it.
        ASSERT_EQ(m_dataset->m_downloadPath, m_data / "download.dat");
    }
    void OpenUrl(const std::string& url, const std::string& type = "0") {
        Open({{"Source", url, type}});
    }
    // Fetches source `n`, keeping every report.
    void Download(int n = 0) {
        // Clearing first lets front() and back() speak of this transfer alone. m_stop is not reset
        // here, so a test that requested a stop must reset it before its next download.
        m_reports.clear();
        m_dataset->DownloadSource(n, &Record, &m_reports, &m_stop);
    }
    void Install() {
        m_dataset->InstallDownload([](void* calls) { ++*static_cast<int*>(calls); }, &m_reloads);
    }
    std::optional<std::string> Read(const std::string& name) const { return m_data.Read(name); }
    // Downloads `url` as file number `type` and installs it, expecting nothing to change.
    void ExpectNothingInstalled(const std::string& url, const std::string& type) {
        // The snapshot is taken before the dataset is opened, so a change made by loading it would
        // also show.
        const auto before = KeptFiles();
        OpenUrl(url, type);
        Download();
        EXPECT_FALSE(m_dataset->m_downloadReady);
        // The file object must be gone too: a failed transfer may not keep download.dat open.
        EXPECT_EQ(m_dataset->m_downloadFile, nullptr);
        Install();
        // The dataset is destroyed before the comparison, so that whatever its end does to the
        // folder is compared as well.
        m_dataset.reset();
        EXPECT_EQ(KeptFiles(), before);
        // The count runs over the whole test, so this helper has to come before any install that
        // succeeds in the same test, unless m_reloads is set back to 0 in between.
        EXPECT_EQ(m_reloads, 0);
        EXPECT_TRUE(m_box.m_shown.empty());
    }
    // Downloads `url` as file number `type` and installs it, expecting `body` in its place.
    void ExpectInstalled(const std::string& url, const std::string& type, const std::string& body) {
        const std::string file = type == "1" ? "fauna.csv" : "monsters.csv";
        // The present content is kept because the install should move it to the ".last" file,
        // checked below. Type "2" has no place here: it would be taken for monsters.csv although
        // it installs nothing.
        const std::optional<std::string> old = Read(file);
        OpenUrl(url, type);
        Download();
        EXPECT_TRUE(m_dataset->m_downloadReady);
        // This has to be read before Install, which moves download.dat into the place of the data
        // file.
        EXPECT_EQ(Read("download.dat"), body);
        Install();
        EXPECT_EQ(Read(file), body);
        EXPECT_EQ(Read(file + ".last"), old);
        EXPECT_TRUE(m_box.m_shown.empty());
    }
    std::map<std::string, std::optional<std::string>> KeptFiles() const {
        std::map<std::string, std::optional<std::string>> files;
        for (const char* name : kKeptFiles) {
            // A file that does not exist is recorded as an empty optional, so one that appears or
            // vanishes counts as a difference, just as changed bytes do.
            files[name] = Read(name);
        }
        return files;
    }
    static std::string Hex(size_t value) {
        char text[9];
        // A registry dword is written as eight hexadecimal digits, so 3 becomes "00000003". The
        // buffer holds those digits and the terminator.
        std::snprintf(text, sizeof text, "%08zx", value);
        return text;
    }

    CRegistryTestFolder m_registry;
    CTemporaryFolder m_data;
    CTestHttpServer m_server;
    CScriptedMessageBox m_box;  // No to every question
    std::unique_ptr<CDataset> m_dataset;
    CStopRequest m_stop;
    std::vector<Report> m_reports;
    int m_reloads = 0;
};

TEST_F(CDatasetDownloadTest, BodiesAreWrittenLineByLineAndReportedAsTheyArrive) {
    struct Case {
        const char* what;
        std::string body;
        bool announce;
        std::string file;
        std::string percent;
        std::string bytes;
    };
    // The count is of bytes written, the total is the length the server announced, and the two
    // differ when lines are changed on the way. With carriage returns, 12 bytes arrive and 9 are
    // stored, giving 75%. Dropped empty lines give 9 of 16, or 56%. A last line without a line
    // feed gets one, so 9 bytes are stored of 8 announced, shown as 100%.
    const Case cases[] = {
        {"line feeds", kBody, true, kBody, "100%", "9 of 9 bytes"},
        {"carriage return and line feed", "a\r\nbb\r\nccc\r\n", true, kBody, "75%",
         "9 of 12 bytes"},
        {"empty lines are dropped", "\na\n\n\nbb\r\n\r\nccc\n\n", true, kBody, "56%",
         "9 of 16 bytes"},
        {"last line without a line feed", "a\nbb\nccc", true, kBody, "100%", "9 of 8 bytes"},
        {"carriage returns inside a line", "a\rb\n\rc\r", true, "ab\nc\n", "71%", "5 of 7 bytes"},
        {"no Content-Length", kBody, false, kBody, "100%", "9 bytes"},
        {"empty body", "", true, "", "0%", "0 of 0 bytes"},
    };
    int served = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = "/body" + std::to_string(++served);
        m_server.Serve(path, c.body, c.announce);
        OpenUrl(m_server.Url(path), kNoFile);
        Download();
        EXPECT_TRUE(m_dataset->m_downloadReady);
        EXPECT_EQ(m_dataset->m_downloadFile, nullptr);
        EXPECT_EQ(Read("download.dat"), c.file);
        ASSERT_FALSE(m_reports.empty());
        const auto [bytes, total, announced] = m_reports.back();
        EXPECT_EQ(CDownloadProgressText::PercentText(CDownloadProgressText::Percent(bytes, total)),
                  c.percent);
        EXPECT_EQ(CDownloadProgressText::ByteText(bytes, total, announced), c.bytes);
        // Before every read and after every line written: the first says nothing arrived yet.
        EXPECT_EQ(std::get<0>(m_reports.front()), 0u);
    }
}

TEST_F(CDatasetDownloadTest, ReportsComeBeforeEachReadAndAfterEachLine) {
    m_server.Serve("/body", kBody, true);
    OpenUrl(m_server.Url("/body"), kNoFile);
    Download();
    // The pairs follow the loop of the transfer: 0 before the first read, then 2 after the first
    // line and 2 again before the next read, and likewise for 5 and 9. The last 9 comes before the
    // read that finds the end of the body.
    const std::vector<Report> expected = {
        {0, 9, true}, {2, 9, true}, {2, 9, true}, {5, 9, true},
        {5, 9, true}, {9, 9, true}, {9, 9, true},
    };
    EXPECT_EQ(m_reports, expected);

    m_server.Serve("/chunked", kBody, false);
    OpenUrl(m_server.Url("/chunked"), kNoFile);
    Download();
    ASSERT_FALSE(m_reports.empty());
    // Without an announced length the total is 0 and the flag is false, so the text names the
    // bytes alone.
    EXPECT_EQ(m_reports.front(), Report(0, 0, false));
    EXPECT_EQ(CDownloadProgressText::ByteText(0, 0, false), "0 bytes");
    EXPECT_EQ(CDownloadProgressText::Percent(0, 0), 0);
    // From the second report on some bytes are stored, and with a total of 0 the percentage is
    // taken of those bytes themselves, which is 100. The loop starts at 1 because the first
    // report, 0 of 0, gives 0.
    for (size_t i = 1; i < m_reports.size(); ++i) {
        EXPECT_EQ(CDownloadProgressText::Percent(std::get<0>(m_reports[i]), 0), 100);
    }
}

TEST_F(CDatasetDownloadTest, FailedTransfersInstallNothing) {
    // Without this the stalled and the silent server below would each hold the test for the
    // program's usual timeout.
    COneSecondStall stall;
    m_server.Serve("/missing", "<html>Not Found</html>\n", true, 404);
    m_server.Serve("/broken", "<html>Server Error</html>\n", true, 500);
    // Five bytes are sent where nine are announced, and both lines are whole, so the missing
    // length is the sign of the failure.
    m_server.ServeShort("/short", "a\nbb\n", 9);
    // Both targets would give a data file if the redirect were followed.
    const CListeningPort ftp;
    ASSERT_GT(ftp.Port(), 0);
    m_server.Redirect("/to-ftp", "ftp://127.0.0.1:" + std::to_string(ftp.Port()) + "/monsters.csv");
    CTemporaryFolder elsewhere;
    elsewhere.Write("monsters.csv", kMonstersOriginal);
    // The watch starts after the file is written, or the test's own write would count as an open.
    const CFileOpenWatch file(elsewhere / "monsters.csv");
    ASSERT_TRUE(file.IsWatching());
    // The "/" binds before the "+", so the folder and the name are joined to a path first and the
    // scheme is put before it.
    m_server.Redirect("/to-file", "file://" + elsewhere / "monsters.csv");
    m_server.ServeStalled("/stalled", "a\nbb\n", 9);
    m_server.ServeSilence("/silent");
    const std::string unreachable =
        "http://127.0.0.1:" + std::to_string(CTestHttpServer::UnusedPort()) + "/monsters.csv";
    // The URL with the file scheme names a real monsters.csv backup, so a transfer that accepted
    // the scheme would find a valid data file and change the folder. The case therefore fails for
    // the scheme and not for its content.
    const std::pair<const char*, std::string> cases[] = {
        {"unreachable port", unreachable},
        {"404", m_server.Url("/missing")},
        {"500", m_server.Url("/broken")},
        {"body cut short", m_server.Url("/short")},
        {"redirect to ftp", m_server.Url("/to-ftp")},
        {"redirect to a local file", m_server.Url("/to-file")},
        {"server stalls in the body", m_server.Url("/stalled")},
        {"server never answers", m_server.Url("/silent")},
        {"a scheme other than http", "file://" + m_data / "monsters.csv.last"},
        {"no scheme", "127.0.0.1/monsters.csv"},
    };
    for (const auto& [what, url] : cases) {
        SCOPED_TRACE(what);
        ExpectNothingInstalled(url, "0");
    }
    // An error page is never even written.
    EXPECT_EQ(Read("download.dat").value_or("").find("Not Found"), std::string::npos);
    // Unchanged data files do not show whether a redirect's target was contacted and then
    // rejected. These two checks do, and they come after the loop so that both redirects have been
    // tried.
    EXPECT_FALSE(ftp.WasConnected());
    EXPECT_FALSE(file.WasOpened());
}

TEST_F(CDatasetDownloadTest, TheSchemeIsReadWhateverItsCase) {
    m_server.Serve("/monsters.csv", kMonstersOriginal);
    const std::string url = m_server.Url("/monsters.csv");
    ASSERT_EQ(url.compare(0, 7, "http://"), 0);
    ExpectInstalled("HTTP://" + url.substr(7), "0", kMonstersOriginal);
}

TEST_F(CDatasetDownloadTest, RedirectsToHttpAreFollowed) {
    m_server.Serve("/monsters.csv", kBody, true);
    m_server.Redirect("/moved", m_server.Url("/monsters.csv"));
    // With kNoFile the body need not be a data file, so the result depends on the redirect alone.
    OpenUrl(m_server.Url("/moved"), kNoFile);
    Download();
    EXPECT_TRUE(m_dataset->m_downloadReady);
    EXPECT_EQ(Read("download.dat"), kBody);
}

TEST_F(CDatasetDownloadTest, StopDuringAStalledReadEndsAtOnceAndTheNextTransferStartsAfresh) {
    // Each of the three lines is 11 bytes with its line feed, which makes the 33 that the callback
    // waits for. The 7 bytes after them have no line end, and the announced 4096 never come, so
    // the read stays waiting.
    m_server.ServeStalled("/stalled", "old line 1\nold line 2\nold line 3\npartial", 4096);
    m_server.Serve("/body", kBody, true);
    Open({{"Stalled", m_server.Url("/stalled"), "0"}, {"Good", m_server.Url("/body"), kNoFile}});

    // The worker's side: reports go to a promise once the three whole lines are written.
    struct Watch {
        std::promise<void> written;
        // The count of 33 is reported more than once, after the third line and again before the
        // next read, and setting a promise a second time throws. The flag lets the first report
        // through and no other.
        bool told = false;
    } watch;
    // The future is declared after the watch, so it is destroyed first, and the destructor of a
    // future from std::async waits for the worker. The watch therefore outlives the callback's use
    // of it even when an assertion leaves the test early.
    auto done = std::async(std::launch::async, [&]() {
        m_dataset->DownloadSource(
            0,
            [](void* context, uint32_t bytes, uint32_t, bool) {
                auto* w = static_cast<Watch*>(context);
                if (bytes >= 33 && !w->told) {
                    w->told = true;
                    w->written.set_value();
                }
            },
            &watch, &m_stop);
    });
    ASSERT_EQ(watch.written.get_future().wait_for(10s), std::future_status::ready);
    std::this_thread::sleep_for(50ms);  // the worker now waits for the next piece
    m_stop.Request();
    // The bound of two seconds is what shows that the stop interrupts the waiting read, since no
    // stall timeout is installed in this test.
    ASSERT_EQ(done.wait_for(2s), std::future_status::ready);
    EXPECT_FALSE(m_dataset->m_downloadReady);
    // The unfinished "partial" is missing because a line is written once its end has come. The
    // whole lines stay in download.dat, but the ready flag is off and Install must leave
    // monsters.csv alone.
    EXPECT_EQ(Read("download.dat"), "old line 1\nold line 2\nold line 3\n");
    Install();
    EXPECT_EQ(Read("monsters.csv"), kMonsters);

    // Both transfers use the same stop object, so the old request has to be withdrawn before the
    // second one starts.
    m_stop.Reset();
    Download(1);
    EXPECT_TRUE(m_dataset->m_downloadReady);
    EXPECT_EQ(Read("download.dat"), kBody);
}

TEST_F(CDatasetDownloadTest, TheTypeChoosesTheFileInstalled) {
    const std::string fauna = "faunaid,type,name\n2,Bogle,~Bog Bogle, Greater~\n";
    m_server.Serve("/new", fauna, true);
    struct Case {
        const char* type;
        std::optional<std::string> replaced;  // none: nothing installed
    };
    // The type is read as a number: 1 is fauna.csv and 0 is monsters.csv. Text without digits,
    // such as "abc", also gives 0. The same body serves for both files because its faunaid column
    // makes it acceptable as either.
    const Case cases[] = {
        {"1", "fauna.csv"},      {"0", "monsters.csv"}, {"", "monsters.csv"},
        {"abc", "monsters.csv"}, {"2", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("type \"") + c.type + "\"");
        // An earlier case may have replaced these files and counted a reload, so all three are set
        // back before the next one.
        m_data.Write("fauna.csv", kFauna);
        m_data.Write("monsters.csv", kMonsters);
        m_reloads = 0;
        OpenUrl(m_server.Url("/new"), c.type);
        Download();
        EXPECT_TRUE(m_dataset->m_downloadReady);
        Install();
        // Install uses up the download whatever the type. The flag is cleared even for type 2,
        // where download.dat stays behind and no file is replaced.
        EXPECT_FALSE(m_dataset->m_downloadReady);
        if (c.replaced.has_value()) {
            EXPECT_EQ(Read(*c.replaced), fauna);
            EXPECT_EQ(Read(*c.replaced + ".last"), *c.replaced == "fauna.csv" ? kFauna : kMonsters);
            EXPECT_EQ(Read("download.dat"), std::nullopt);
            EXPECT_EQ(m_reloads, 1);
        } else {
            EXPECT_EQ(Read("fauna.csv"), kFauna);
            EXPECT_EQ(Read("monsters.csv"), kMonsters);
            EXPECT_EQ(Read("download.dat"), fauna);
            EXPECT_EQ(m_reloads, 0);
        }
    }
    EXPECT_TRUE(m_box.m_shown.empty());
}

TEST_F(CDatasetDownloadTest, ASourceWithoutUrlOrTypeFetchesNothing) {
    m_server.Serve("/body", kBody, true);
    // The sources lack their URL, their type and their name in turn. The loop below also asks for
    // 3, which is past the count, and for -1. None may send a report or even create download.dat.
    Open({{"No URL", std::nullopt, "0"},
          {"No type", m_server.Url("/body"), std::nullopt},
          {std::nullopt, m_server.Url("/body"), "0"}});
    // Sources whose three entries are not all in the registry are holes.
    for (int n : {0, 1, 2, 3, -1}) {
        SCOPED_TRACE(n);
        Download(n);
        EXPECT_TRUE(m_reports.empty());
        EXPECT_FALSE(m_dataset->m_downloadReady);
        EXPECT_EQ(Read("download.dat"), std::nullopt);
    }
    EXPECT_TRUE(
        CDownloadSourceList::NamedSources(m_dataset->m_sourceCount, m_dataset->m_sources).empty());
}

TEST_F(CDatasetDownloadTest, ALineWithoutEndPastItsLimitFailsTheTransfer) {
    // One mebibyte past the limit on a single line.
    constexpr size_t size = CHttpFile::kMaxLineBytes + (size_t{1} << 20);
    // Decoded, the line is as long as it is.
    const std::string gzip = GzipText("faunaid,Type\n" + std::string(size, 'x'));
    CRawHttpServer raw;
    raw.Answer("/endless", CRawHttpServer::Ok({"Content-Encoding: gzip",
                                               "Content-Length: " + std::to_string(gzip.size())},
                                              gzip));
    ExpectNothingInstalled(raw.Url("/endless"), "0");
    // The header ended with a line feed and was written before the endless line began, so it
    // remains although the transfer failed.
    EXPECT_EQ(Read("download.dat"), "faunaid,Type\n");

    m_server.Server().Get("/endless", [](const httplib::Request&, httplib::Response& res) {
        res.set_content_provider(size, "text/plain",
                                 [](size_t, size_t length, httplib::DataSink& sink) {
                                     // A piece is the smaller of 64 KiB and what is still to be
                                     // sent, so the provider is called many times and no buffer of
                                     // the full size is needed. The lambdas need no capture for
                                     // the size because it is a constant.
                                     const std::string piece(std::min<size_t>(length, 65536), 'x');
                                     sink.write(piece.data(), piece.size());
                                     return true;
                                 });
    });
    OpenUrl(m_server.Url("/endless"));
    Download();
    EXPECT_FALSE(m_dataset->m_downloadReady);
    // Here the first line never ended, so the file was created but nothing was written to it.
    EXPECT_EQ(Read("download.dat"), "");
    EXPECT_EQ(Read("monsters.csv"), kMonsters);
}

TEST_F(CDatasetDownloadTest, OnlyADataFileOfTheChosenKindIsInstalled) {
    struct Case {
        const char* what;
        std::string body;
        int status;
        const char* type;
    };
    // The length is given for the binary body because it contains NUL bytes, at which a string
    // made from the bare literal would end. The bodies with status 206 and 203 are valid data
    // files, so their status alone has to keep them out.
    const Case cases[] = {
        {"an HTML page", "<!DOCTYPE html>\n<html><body>faunaid,type</body></html>\n", 200, "1"},
        {"JSON", "{\"faunaid\": 1, \"type\": \"Gribble\"}\n", 200, "0"},
        {"binary", std::string("\x89PNG\r\n\x1a\n\0\0faunaid,\xff\n", 17), 200, "1"},
        {"an empty body", "", 200, "0"},
        {"comments only", "#faunaid,Type\n#1,Gribble\n", 200, "0"},
        {"204 No Content", "", 204, "0"},
        {"206 Partial Content, never asked for", kMonstersLast, 206, "0"},
        {"203 with a data file", kFaunaLast, 203, "1"},
    };
    int served = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = "/answer" + std::to_string(++served);
        m_server.Serve(path, c.body, true, c.status);
        // A second download of the same kind must not lose the data either.
        for (int attempt = 0; attempt < 2; ++attempt) {
            ExpectNothingInstalled(m_server.Url(path), c.type);
        }
    }
}

TEST_F(CDatasetDownloadTest, CompressedBodiesAreStoredDecoded) {
    // Long enough for the body to arrive in many pieces, each decoded on its own.
    const std::string monsters = ManyMonsters(4000);
    const std::string gzip = GzipText(monsters);
    // The sent and the decoded size must be far apart, or the checks on the totals could not tell
    // which of the two was reported.
    ASSERT_LT(gzip.size(), monsters.size() / 4);
    CRawHttpServer raw;
    ASSERT_TRUE(raw.IsListening());
    raw.Answer(
        "/monsters.csv",
        CRawHttpServer::Ok(
            {"Content-Encoding: gzip", "Content-Length: " + std::to_string(gzip.size())}, gzip));
    raw.Answer("/chunked.csv",
               CRawHttpServer::Ok({"Content-Encoding: gzip", "Transfer-Encoding: chunked"},
                                  ChunkedBody(gzip)));
    // The total is the length as sent, when the server announces one.
    const std::pair<const char*, uint32_t> answers[] = {
        {"/monsters.csv", static_cast<uint32_t>(gzip.size())},
        {"/chunked.csv", 0},
    };
    for (const auto& [path, total] : answers) {
        SCOPED_TRACE(path);
        ExpectInstalled(raw.Url(path), "0", monsters);
        EXPECT_EQ(std::get<1>(m_reports.back()), total);
        // Without an encoding in the request the server may choose any: gzip is offered.
        EXPECT_NE(raw.LastRequest().find("\r\nAccept-Encoding: "), std::string::npos);
        EXPECT_NE(raw.LastRequest().find("gzip"), std::string::npos);
    }

    // A server that compresses what the request allows, in an encoding of its own choice.
    const std::string fauna = "faunaid,type,name\n" + monsters.substr(19);
    m_server.ServeCompressible("/fauna.csv", fauna);
    ExpectInstalled(m_server.Url("/fauna.csv"), "1", fauna);
    // The total speaks of the compressed bytes sent and the count of the decoded bytes stored, so
    // after a compressed transfer the count may be much larger than the total.
    EXPECT_LT(std::get<1>(m_reports.back()), fauna.size() / 4);
    EXPECT_EQ(std::get<0>(m_reports.back()), fauna.size());
}

// However the end of the body is told (its length, the last chunk, the connection closing), a
// compressed stream that stops before its own end is no whole file.
TEST_F(CDatasetDownloadTest, ACompressedBodyThatStopsBeforeItsEndInstallsNothing) {
    const std::string monsters = ManyMonsters(4000);
    const std::string firstHalf = monsters.substr(0, monsters.size() / 2);
    struct Encoded {
        const char* encoding;
        std::string body;
    };
    // The second entry is two gzip streams in a row, which together decode to the same text. A
    // decoder that stopped after the first stream would store half of it, and one that did not
    // check the second would miss a cut there.
    const Encoded encoded[] = {
        {"gzip", GzipText(monsters)},
        {"gzip", GzipText(firstHalf) + GzipText(monsters.substr(firstHalf.size()))},
        {"deflate", DeflateText(monsters)},
        {"deflate", BareDeflateText(monsters)},
        {"br", BrotliText(monsters)},
    };
    enum class Framing { kLength, kChunked, kClosed };
    const auto answer = [](const Encoded& e, size_t size, Framing framing) {
        // The cut is made before the framing is added, so the length or the chunks describe the
        // shortened body correctly. HTTP then sees a complete answer, and the compressed stream is
        // the one place where the loss shows.
        const std::string body = e.body.substr(0, size);
        const std::string encoding = std::string("Content-Encoding: ") + e.encoding;
        switch (framing) {
            case Framing::kLength:
                return CRawHttpServer::Ok(
                    {encoding, "Content-Length: " + std::to_string(body.size())}, body);
            case Framing::kChunked:
                return CRawHttpServer::Ok({encoding, "Transfer-Encoding: chunked"},
                                          ChunkedBody(body));
            case Framing::kClosed:
                break;
        }
        // With neither a length nor chunks, the closing of the connection is the end of the body,
        // so a cut cannot be told from a normal end by HTTP.
        return CRawHttpServer::Ok({encoding}, body);
    };
    const std::pair<Framing, const char*> framings[] = {
        {Framing::kLength, "with its length"},
        {Framing::kChunked, "chunked"},
        {Framing::kClosed, "closed mid-stream"},
    };
    CRawHttpServer raw;
    int served = 0;
    // Five bodies, four cuts and three framings give 60 truncated answers. The counter runs on
    // through the whole bodies below, so no path is used twice.
    for (const Encoded& e : encoded) {
        ASSERT_FALSE(e.body.empty());
        // The last byte, a gzip trailer's length, the whole trailer, half the body.
        for (const size_t cut : {size_t{1}, size_t{4}, size_t{8}, e.body.size() / 2}) {
            for (const auto& [framing, how] : framings) {
                SCOPED_TRACE(std::string(e.encoding) + " without its last " + std::to_string(cut) +
                             " bytes, " + how);
                const std::string path = "/cut" + std::to_string(++served);
                raw.Answer(path, answer(e, e.body.size() - cut, framing));
                ExpectNothingInstalled(raw.Url(path), "0");
            }
        }
    }
    // zstd is not offered: a server that sends it anyway, whole or cut, sends nothing to use.
    const std::string zstd = ZstdFrame("faunaid,Type,Level\n1,Gribble,5\n");
    // The text is 31 bytes and the frame adds 9 before it, so the sizes tried are 39 and 40.
    for (const size_t size : {zstd.size() - 1, zstd.size()}) {
        SCOPED_TRACE("zstd of " + std::to_string(size) + " bytes");
        raw.Answer("/zstd", answer({"zstd", zstd}, size, Framing::kLength));
        ExpectNothingInstalled(raw.Url("/zstd"), "0");
    }
    // The same bodies whole install, also gzip members one after another.
    for (const Encoded& e : encoded) {
        for (const auto& [framing, how] : framings) {
            SCOPED_TRACE(std::string(e.encoding) + " whole, " + how);
            const std::string path = "/whole" + std::to_string(++served);
            raw.Answer(path, answer(e, e.body.size(), framing));
            ExpectInstalled(raw.Url(path), "0", monsters);
        }
    }
}

// Read as the readers read the file, a body must give a record with a creature id.
TEST_F(CDatasetDownloadTest, ABodyThatGivesNoRecordInstallsNothing) {
    struct Case {
        const char* what;
        std::string body;
        const char* type;
    };
    // The transfer drops carriage returns, so a body that has no line feeds becomes one long line,
    // which is read as the header and leaves no record. In the case of short records the id is the
    // third column and the row has two fields, so no id is found.
    const Case cases[] = {
        {"lines ended by carriage returns alone", "faunaid,Type,Level\r1,Gribble,5\r2,Bogle,7\r",
         "0"},
        {"fauna.csv lines ended by carriage returns alone",
         "faunaid,type,name\r1,Gribble,~Gribble, Lesser~\r", "1"},
        {"a header only", "faunaid,Type,Level\n", "0"},
        {"a header without a line end", "faunaid,type,name", "1"},
        {"a header and blank lines", "faunaid,Type,Level\n\n\r\n\n\n", "0"},
        {"a fauna.csv header and blank lines", "faunaid,type,name\r\n\r\n \r\n", "1"},
        {"records without an id", "faunaid,Type,Level\n,Gribble,5\n,Bogle,7\n", "0"},
        {"records too short for the id", "Type,Level,faunaid\nGribble,5\n", "0"},
        {"a fauna.csv id of blanks", "faunaid,type,name\n~ ~,Gribble,~Gribble~\n", "1"},
    };
    int served = 0;
    for (const Case& c : cases) {
        for (const bool announce : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (announce ? ", with its length" : ", chunked"));
            const std::string path = "/empty" + std::to_string(++served);
            m_server.Serve(path, c.body, announce);
            ExpectNothingInstalled(m_server.Url(path), c.type);
        }
    }
    // The first body with its lines ended as usual is a dataset.
    m_server.Serve("/whole", "faunaid,Type,Level\r\n1,Gribble,5\r\n2,Bogle,7\r\n");
    // The stored text has lost its carriage returns, so it is compared with plain line feeds and
    // not with the body as served.
    ExpectInstalled(m_server.Url("/whole"), "0", "faunaid,Type,Level\n1,Gribble,5\n2,Bogle,7\n");
}

TEST_F(CDatasetDownloadTest, ABodyThatCannotBeDecodedFailsTheTransfer) {
    // The text is a valid monsters.csv, so it would be installed if the transfer ignored the
    // Content-Encoding header or fell back to the raw bytes after a decoding error.
    const std::string notGzip = "faunaid,Type,Level\n1,Gribble,5\n";
    CRawHttpServer raw;
    raw.Answer("/unknown.csv",
               CRawHttpServer::Ok({"Content-Encoding: x-grimlore-packed",
                                   "Content-Length: " + std::to_string(notGzip.size())},
                                  notGzip));
    raw.Answer("/broken.csv",
               CRawHttpServer::Ok(
                   {"Content-Encoding: gzip", "Content-Length: " + std::to_string(notGzip.size())},
                   notGzip));
    for (const char* path : {"/unknown.csv", "/broken.csv"}) {
        SCOPED_TRACE(path);
        ExpectNothingInstalled(raw.Url(path), "0");
    }
}

TEST_F(CDatasetDownloadTest, ABodyThatDecodesPastTheReadersLimitFailsTheTransfer) {
    constexpr size_t kLimit = size_t{1} << 20;
    std::string monsters = "faunaid,Type,Level\n";
    // Repeating one row makes a text of just over 4 MiB that compresses to less than 64 KiB, as
    // the assertion below checks. The sent size is thus far below the limit of 1 MiB and the
    // decoded size well above it, so counting sent bytes would let the body through.
    while (monsters.size() <= 4 * kLimit) {
        monsters += "1,Gribble,5\n";
    }
    const std::string gzip = GzipText(monsters);
    ASSERT_LT(gzip.size(), kLimit / 16);
    CRawHttpServer raw;
    raw.Answer("/bomb.csv", CRawHttpServer::Ok({"Content-Encoding: gzip",
                                                "Content-Length: " + std::to_string(gzip.size())},
                                               gzip));
    const auto before = KeptFiles();
    OpenUrl(raw.Url("/bomb.csv"), "0");
    // The limit belongs to the dataset's own records, and OpenUrl makes a new dataset, so it has
    // to be set after OpenUrl and before the download.
    m_dataset->m_monsterRecords.SetByteLimit(kLimit);
    Download();
    EXPECT_FALSE(m_dataset->m_downloadReady);
    // Lines that fit may already have been written when the limit is reached, so the file need not
    // be empty, but it must not have grown past the limit.
    EXPECT_LE(Read("download.dat").value_or("").size(), kLimit);
    Install();
    EXPECT_TRUE(KeptFiles() == before);

    // The same body within the limit is a dataset like any other.
    OpenUrl(raw.Url("/bomb.csv"), "0");
    m_dataset->m_monsterRecords.SetByteLimit(8 * kLimit);
    Download();
    EXPECT_TRUE(m_dataset->m_downloadReady);
    // Comparing inside EXPECT_TRUE keeps a failure from printing both texts of several megabytes.
    EXPECT_TRUE(Read("download.dat") == monsters);
}

// The file's byte limit holds for the whole body, also for a first piece that comes with the
// head of the answer and is larger than the limit by itself.
TEST_F(CDatasetDownloadTest, ABodyOfTheByteLimitIsStoredAndOneByteMoreFails) {
    const std::string small = kMonstersLast;
    std::string large = "faunaid,Type,Level\n";
    // The header's 19 bytes and 16666 rows of 12 bytes make exactly 200011.
    while (large.size() < 200011) {
        large += "1,Gribble,5\n";
    }
    m_server.Serve("/small.csv", small);
    m_server.Serve("/large.csv", large);
    struct Case {
        const char* what;
        const char* path;
        size_t limit;
        bool ready;
    };
    // The small body is 31 bytes, so a limit of 31 must pass and 30 must fail: the limit itself is
    // still allowed.
    const Case cases[] = {
        {"a body of exactly the limit", "/small.csv", small.size(), true},
        {"one byte past the limit", "/small.csv", small.size() - 1, false},
        {"a first piece larger than the limit", "/large.csv", 16, false},
        {"the large body within its limit", "/large.csv", large.size(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A download.dat left by the case before could pass for the result of this one.
        std::filesystem::remove(m_data / "download.dat");
        OpenUrl(m_server.Url(c.path), "0");
        m_dataset->m_monsterRecords.SetByteLimit(c.limit);
        Download();
        EXPECT_EQ(m_dataset->m_downloadReady, c.ready);
        if (c.ready) {
            // The path is compared as a std::string, because two character pointers would be
            // compared by address and not by text.
            EXPECT_TRUE(Read("download.dat") ==
                        (c.path == std::string("/small.csv") ? small : large));
        } else {
            EXPECT_LE(Read("download.dat").value_or("").size(), c.limit);
        }
    }
}

TEST_F(CDatasetDownloadTest, ContentLengthsThatDifferOrAreNoCountFailTheTransfer) {
    const std::string body = kMonstersLast;
    const std::string length = std::to_string(body.size());
    const std::string longer = std::to_string(body.size() + 5);
    // Both orders are tried, since a client that kept just the first or just the last length would
    // find the true one in one of them and accept the body.
    const std::pair<const char*, std::vector<std::string>> invalid[] = {
        {"the true length first", {"Content-Length: " + length, "Content-Length: " + longer}},
        {"the true length last", {"Content-Length: " + longer, "Content-Length: " + length}},
        {"two lengths in one field", {"Content-Length: " + length + ", " + longer}},
    };
    CRawHttpServer raw;
    int served = 0;
    for (const auto& [what, headers] : invalid) {
        SCOPED_TRACE(what);
        const std::string path = "/framing" + std::to_string(++served);
        raw.Answer(path, CRawHttpServer::Ok(headers, body));
        ExpectNothingInstalled(raw.Url(path), "0");
    }
    // A length that is no count the transfer can hold fails it before anything is written.
    const char* const impossible[] = {
        "99999999999999999999999",
        "9223372036854775808",
        "18446744073709551616",
        "-1",
        "+31",
        "0x1f",
        "31abc",
        "3 1",
        "",
    };
    // The body is 31 bytes, so "+31", "0x1f" and "31abc" would match it if signs, other bases or
    // trailing text were accepted. 9223372036854775808 is one more than a signed 64-bit number
    // holds, and 18446744073709551616 is two to the 64th, which would wrap to 0.
    for (const char* value : impossible) {
        SCOPED_TRACE(std::string("Content-Length: ") + value);
        const std::string path = "/framing" + std::to_string(++served);
        raw.Answer(path, CRawHttpServer::Ok({std::string("Content-Length: ") + value}, body));
        ExpectNothingInstalled(raw.Url(path), "0");
        // No file at all, in contrast to the empty one left by a transfer that fails after it has
        // begun to store the body.
        EXPECT_EQ(Read("download.dat"), std::nullopt);
    }
    // The same length twice is one length.
    raw.Answer("/same", CRawHttpServer::Ok(
                            {"Content-Length: " + length, "content-length: 0" + length}, body));
    // The second field spells the name in lower case and the value as "031". Both are the same
    // field and the same number, so the answer is not contradictory.
    ExpectInstalled(raw.Url("/same"), "0", body);
}

TEST_F(CDatasetDownloadTest, ADownloadFileThatIsALinkIsReplacedNeverWrittenThrough) {
    CTemporaryFolder elsewhere;
    elsewhere.Write("precious.txt", "the user's own text\n");
    const std::string target = elsewhere / "precious.txt";
    // Creating a link fails where a file already exists, so the old entry is removed first.
    // Removing a link leaves its target untouched, which allows calling this again after a
    // download.
    const auto linkDownloadFile = [&]() {
        std::filesystem::remove(m_data / "download.dat");
        std::filesystem::create_symlink(target, m_data / "download.dat");
    };
    const auto isRegularFile = [&](const std::string& name) {
        struct stat info {};
        // lstat describes the entry itself where stat would follow a link to its target. The count
        // of one rules out a hard link as well, through which a write would also reach another
        // file.
        return ::lstat((m_data / name).c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
               info.st_nlink == 1;
    };
    // A transfer that fails once it has written its body.
    m_server.Serve("/error.html", "<html><body>Try again later</body></html>\n");
    linkDownloadFile();
    ExpectNothingInstalled(m_server.Url("/error.html"), "0");
    // The body was written in full before it was found to be no data file, so the link had to be
    // gone before the first byte and not just at the install.
    EXPECT_TRUE(isRegularFile("download.dat"));
    EXPECT_EQ(Read("download.dat"), "<html><body>Try again later</body></html>\n");
    EXPECT_EQ(elsewhere.Read("precious.txt"), "the user's own text\n");

    m_server.Serve("/monsters.csv", kMonstersOriginal);
    linkDownloadFile();
    ExpectInstalled(m_server.Url("/monsters.csv"), "0", kMonstersOriginal);
    // The install puts download.dat itself in place of the data file, so a link left there would
    // have turned monsters.csv into a link to the user's file.
    EXPECT_TRUE(isRegularFile("monsters.csv"));
    EXPECT_EQ(elsewhere.Read("precious.txt"), "the user's own text\n");
    // The names are checked too, so that a temporary file created beside the link's target would
    // be noticed.
    EXPECT_EQ(elsewhere.Names(), std::set<std::string>{"precious.txt"});
}

// The program does not load the HTTP library at start: the first download does, also after
// networking was ended once.
TEST_F(CDatasetDownloadTest, ADownloadStartsTheHttpLibraryItself) {
    // SetUp has already started the library, so it is ended here first. Otherwise the fixture's
    // own start would hide a download that does not start it.
    CCurlLibrary::Cleanup();
    ASSERT_FALSE(CCurlLibrary::IsStarted());
    m_server.Serve("/body", kBody, true);
    OpenUrl(m_server.Url("/body"), kNoFile);
    Download();
    EXPECT_TRUE(CCurlLibrary::IsStarted());
    EXPECT_TRUE(m_dataset->m_downloadReady);
    EXPECT_EQ(Read("download.dat"), kBody);
}

TEST(CDatasetDownloadTarget, ReadsTheTypeAsAtoiDoes) {
    // Leading blanks and one sign are accepted, and reading stops at the first character that is
    // no digit, so "1abc" is 1. In "- 1" a blank follows the sign, so there are no digits and the
    // result is 0. Numbers outside 32 bits become the nearest limit.
    const std::pair<const char*, int32_t> cases[] = {
        {"1", 1},
        {"0", 0},
        {"", 0},
        {"abc", 0},
        {" \t1", 1},
        {"+1", 1},
        {"-1", -1},
        {"1abc", 1},
        {"- 1", 0},
        {"99999999999", 2147483647},
        {"-99999999999", -2147483647 - 1},
    };
    for (const auto& [text, number] : cases) {
        EXPECT_EQ(CDataset::DownloadTarget(text), number) << '"' << text << '"';
    }
}

TEST(CDownloadSourceListNamed, OnlyNamedSourcesBelowTheCountInOrder) {
    SourceMap sources;
    for (int n : {0, 2, 7, 12}) {
        sources[CDownloadSourceList::SourceKey("name", n)] = "n";
        sources[CDownloadSourceList::SourceKey("url", n)] = "u";
    }
    sources[CDownloadSourceList::SourceKey("url", 1)] = "u";  // a hole's leftover
    // Source 7 is below the count of 8 and listed, while 12 is not. Source 1 has a URL but no
    // name, so it is left out although its number is in range.
    EXPECT_EQ(CDownloadSourceList::NamedSources(8, sources), (std::vector<int32_t>{0, 2, 7}));
    // The largest 32-bit count stands for a registry that claims far more sources than it holds:
    // the result still lists the four that are named. A negative count gives none.
    EXPECT_EQ(CDownloadSourceList::NamedSources(0x7fffffff, sources),
              (std::vector<int32_t>{0, 2, 7, 12}));
    EXPECT_TRUE(CDownloadSourceList::NamedSources(-5, sources).empty());
}

TEST(CDownloadProgressText, PercentOfTheLargerOfTotalAndBytes) {
    // The percentage is rounded down: 199 of 200 is 99 and 2 of 3 is 66. When more bytes than the
    // total are stored, as with 12 of 9, the bytes are the base and the result stays at 100. 0 of
    // 0 gives 0 instead of a division by zero, and the largest counts need a product wider than 32
    // bits.
    const std::tuple<uint32_t, uint32_t, int> cases[] = {
        {0, 0, 0},           {0, 9, 0},      {9, 9, 100}, {9, 12, 75},
        {12, 9, 100},        {5, 0, 100},    {1, 3, 33},  {4294967295u, 4294967295u, 100},
        {1, 4294967295u, 0}, {199, 200, 99}, {2, 3, 66},
    };
    for (const auto& [bytes, total, percent] : cases) {
        EXPECT_EQ(CDownloadProgressText::Percent(bytes, total), percent) << bytes << "/" << total;
    }
    EXPECT_EQ(CDownloadProgressText::ByteText(4294967295u, 4294967295u, true),
              "4294967295 of 4294967295 bytes");
}

}  // namespace
