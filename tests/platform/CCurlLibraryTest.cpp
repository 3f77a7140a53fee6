#include "platform/CCurlLibrary.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "platform/CCurlFunctions.h"
#include "platform/CHttpFile.h"
#include "platform/CInternetException.h"
#include "platform/CInternetSession.h"
#include "tests/download/CTestHttpServer.h"

namespace {

// The body of `url`, fetched line by line, or "(failed)". `opened` is set once the request has
// had its answer (or none).
std::string Fetch(const std::string& url, std::atomic<bool>& opened) {
    CInternetSession session("grimlore-test", nullptr);
    std::unique_ptr<CHttpFile> response = session.OpenURL(url);
    // Relaxed: the thread that waits for it is to learn nothing else through it.
    opened.store(true, std::memory_order_relaxed);
    if (response == nullptr) {
        return "(failed)";
    }
    std::string body;
    try {
        std::string line;
        for (bool more = true; more;) {
            more = response->ReadString(line);
            if (!line.empty()) {
                body += line + "\n";
            }
        }
    } catch (const CInternetException&) {
        return "(failed)";
    }
    return body;
}

// The program's start-up may look at the HTTP library and start it late, while a download on
// the worker is starting it too and reading through its functions: the table is never seen
// half loaded, both find the library started with the one table, and the download gets its
// whole body.
TEST(CCurlLibraryTest, AStartUpRacingATransferFindsTheSameLoadedLibrary) {
    CTestHttpServer server;
    ASSERT_TRUE(server.IsListening());
    ::setenv("no_proxy", "127.0.0.1", 1);
    std::string body;
    for (int i = 0; i < 300; ++i) {
        body += "Gribble " + std::to_string(i) + ",Marsh\n";
    }
    server.Serve("/monsters.csv", body);
    const CCurlFunctions* table = nullptr;
    for (int round = 0; round < 10; ++round) {
        CCurlLibrary::Cleanup();  // no transfer runs now: each round starts the library again
        std::atomic<bool> go{false};
        std::atomic<bool> opened{false};
        std::string received;
        std::thread download([&]() {
            go.wait(false);
            received = Fetch(server.Url("/monsters.csv"), opened);
        });
        go = true;
        go.notify_one();
        // Start-up looks at the table while the download may be loading it.
        bool whole = true;
        while (!opened.load(std::memory_order_relaxed)) {
            const CCurlFunctions& seen = CCurlFunctions::Loaded();
            whole = whole && (seen.Complete() ||
                              (seen.global_init == nullptr && seen.multi_info_read == nullptr));
            std::this_thread::yield();
        }
        EXPECT_TRUE(whole) << "round " << round;
        const bool started = CCurlLibrary::Startup();
        const CCurlFunctions& loaded = CCurlFunctions::Loaded();
        const bool complete = loaded.Complete();
        download.join();
        EXPECT_TRUE(started);
        EXPECT_TRUE(complete);
        EXPECT_EQ(received, body) << "round " << round;
        if (table == nullptr) {
            table = &loaded;
        }
        EXPECT_EQ(&loaded, table) << "round " << round;
    }
    EXPECT_TRUE(CCurlLibrary::IsStarted());
}

}  // namespace
