#include "platform/CStopRequest.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <future>
#include <memory>

#include "platform/CCurlLibrary.h"
#include "platform/CHttpFile.h"
#include "platform/CInternetSession.h"
#include "tests/download/CTestHttpServer.h"

namespace {

using namespace std::chrono_literals;

// Far longer than any wait the transfer makes in one go.
constexpr auto kDeadline = 60s;

TEST(CStopRequestTest, ARequestCallsTheWakerWhileItIsSet) {
    CStopRequest stop;
    int wakes = 0;
    EXPECT_FALSE(stop.Request());
    stop.Reset();
    stop.SetWaker([&wakes]() { ++wakes; });
    EXPECT_TRUE(stop.Request());
    EXPECT_TRUE(stop.IsRequested());
    EXPECT_EQ(wakes, 1);
    EXPECT_TRUE(stop.Request());
    EXPECT_EQ(wakes, 2);
    stop.ClearWaker();
    EXPECT_FALSE(stop.Request());
    EXPECT_EQ(wakes, 2);
}

// A transfer waiting for a server that never answers is woken by the request, and lets go of
// its waker once it has ended.
TEST(CStopRequestTest, ARequestWakesATransferWaitingForASilentServer) {
    ASSERT_TRUE(CCurlLibrary::Startup());
    ::setenv("no_proxy", "127.0.0.1", 1);
    CTestHttpServer server;
    ASSERT_TRUE(server.IsListening());
    std::promise<void> asked;
    server.ServeSilence("/silent", [&asked]() { asked.set_value(); });
    CStopRequest stop;
    auto opened = std::async(std::launch::async, [&]() {
        CInternetSession session("grimlore-test", &stop);
        return session.OpenURL(server.Url("/silent")) != nullptr;
    });
    ASSERT_EQ(asked.get_future().wait_for(kDeadline), std::future_status::ready);
    EXPECT_TRUE(stop.Request());
    ASSERT_EQ(opened.wait_for(kDeadline), std::future_status::ready);
    EXPECT_FALSE(opened.get());
    EXPECT_FALSE(stop.Request());
}

}  // namespace
