#include "platform/CMessageBoxService.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

// With no user interface to ask, a question is never taken as a Yes: the text goes to standard
// error and the answer is No, or OK for a box with only that button.
TEST(CMessageBoxService, TheRealServiceWritesTheTextAndAnswersNoOrOk) {
    const std::pair<unsigned, int> cases[] = {{MB_YESNO, IDNO}, {MB_OK, IDOK}};
    for (const auto& [type, answer] : cases) {
        testing::internal::CaptureStderr();
        const int given = AfxMessageBox("Unable to copy \"fauna.csv.last\".", type);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "Unable to copy \"fauna.csv.last\".\n");
        EXPECT_EQ(given, answer) << type;
    }
}

}  // namespace
