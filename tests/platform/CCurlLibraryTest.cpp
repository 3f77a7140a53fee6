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

// The body of `url`, fetched line by line, or "(failed)".
std::string Fetch(const std::string& url) {
    CInternetSession session("grimlore-test", nullptr);
    std::unique_ptr<CHttpFile> response = session.OpenURL(url);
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

// The program's start-up may start the HTTP library late, while a download on the worker is
// starting it too and reading through its functions: each time, both find it started, with the
// one table, and the download gets its whole body.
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
        std::string received;
        std::thread download([&]() {
            go.wait(false);
            received = Fetch(server.Url("/monsters.csv"));
        });
        go = true;
        go.notify_one();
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
