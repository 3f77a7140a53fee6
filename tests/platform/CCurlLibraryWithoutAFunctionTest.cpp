// Run with a stand-in for libcurl that lacks one of the functions the program needs first on
// the library path (see CMakeLists.txt): the library counts as missing.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <memory>

#include "platform/CCurlFunctions.h"
#include "platform/CCurlLibrary.h"
#include "platform/CHttpFile.h"
#include "platform/CInternetSession.h"

namespace {

TEST(CCurlLibraryWithoutAFunction, NothingIsStartedAndTheTableStaysEmpty) {
    EXPECT_FALSE(CCurlLibrary::Startup());
    EXPECT_FALSE(CCurlLibrary::IsStarted());
    CInternetSession session("grimlore-test", nullptr);
    EXPECT_EQ(session.OpenURL("http://127.0.0.1:9/monsters.csv"), nullptr);
    EXPECT_FALSE(CCurlLibrary::Startup());  // a later call looks again, with the same outcome
    EXPECT_FALSE(CCurlFunctions::Loaded().Complete());
    EXPECT_EQ(CCurlFunctions::Loaded().global_init, nullptr);

    // The library the program found is the stand-in, and none of its functions was called.
    void* library = ::dlopen("libcurl.so.4", RTLD_LAZY | RTLD_NOLOAD);
    ASSERT_NE(library, nullptr);
    const auto calls =
        reinterpret_cast<int (*)()>(::dlsym(library, "grimlore_curl_stand_in_calls"));
    ASSERT_NE(calls, nullptr) << "the real libcurl was loaded";
    EXPECT_EQ(calls(), 0);
    ::dlclose(library);
}

}  // namespace
