#include "platform/CReplaceableService.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

// A service of the test's own, so that a fault here leaves none of the program's replaced.
class CGreeting : public CReplaceableService<CGreeting> {
  public:
    virtual std::string Text() const { return "real"; }
};

class CFixedGreeting : public CGreeting {
  public:
    explicit CFixedGreeting(std::string text) : m_text(std::move(text)) {}
    std::string Text() const override { return m_text; }

  private:
    std::string m_text;
};

// Installed for its lifetime, as the shared fakes of the tests are.
class CSelfInstalledGreeting : public CFixedGreeting {
  public:
    CSelfInstalledGreeting() : CFixedGreeting("self") {}

  private:
    CScopedReplacement m_installed{*this};
};

TEST(CReplaceableService, ReplacementsNestAndEachEndGivesBackTheOneBefore) {
    CGreeting& real = CGreeting::Current();
    EXPECT_EQ(real.Text(), "real");
    {
        CFixedGreeting outer("outer");
        const CGreeting::CScopedReplacement installOuter(outer);
        EXPECT_EQ(&CGreeting::Current(), &outer);
        {
            CSelfInstalledGreeting inner;
            EXPECT_EQ(CGreeting::Current().Text(), "self");
        }
        EXPECT_EQ(&CGreeting::Current(), &outer);
    }
    // The same real service as before any replacement, not a new one.
    EXPECT_EQ(&CGreeting::Current(), &real);
}

}  // namespace
