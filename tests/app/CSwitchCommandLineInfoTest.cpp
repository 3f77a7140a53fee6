/*
 * Feeds whole command lines to ParseCommandLine and compares the switches that
 * CSwitchCommandLineInfo has collected with a table of cases. One parameterized test builds an
 * argument vector from each case, parses it, asks for the debug switch and then compares the
 * complete collection. The table fixes the rules: names are case-sensitive, one leading slash or
 * dash is removed, a switch without a value gets TRUE, and a later occurrence replaces an earlier
 * one.
 */
#include "app/CSwitchCommandLineInfo.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

struct SwitchCase {
    const char* label;
    std::vector<const char*> args;  // after the program name
    // Whether GetSwitch finds exactly "debug"; a collected "Debug" or "-debug" does not count.
    bool debug;
    std::map<std::string, std::string> switches;  // the whole collection afterwards
};

// GoogleTest finds this overload by argument-dependent lookup and prints the label in place of the
// raw bytes of the struct.
void PrintTo(const SwitchCase& c, std::ostream* os) {
    *os << c.label;
}

class SwitchCollection : public testing::TestWithParam<SwitchCase> {};

TEST_P(SwitchCollection, CollectsSwitchesAndTheirValues) {
    const SwitchCase& c = GetParam();
    // The first element stands for the program name, which must not turn up as a switch or a
    // value.
    std::vector<const char*> argv{"grimlore"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());

    CSwitchCommandLineInfo info;
    ParseCommandLine(static_cast<int>(argv.size()), argv.data(), info);

    // The marker shows that GetSwitch leaves the output alone when the switch is absent.
    std::string value = "untouched";
    EXPECT_EQ(info.GetSwitch("debug", value), c.debug);
    if (c.debug) {
        EXPECT_EQ(value, c.switches.at("debug"));
    } else {
        EXPECT_EQ(value, "untouched");
    }
    // Copied into a std::map so that the comparison does not depend on the type or order of the
    // collection's own container.
    const std::map<std::string, std::string> all(info.m_switches.begin(), info.m_switches.end());
    EXPECT_EQ(all, c.switches);
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, SwitchCollection,
    testing::Values(
        SwitchCase{"NoArguments", {}, false, {}},
        SwitchCase{"SlashDebug", {"/debug"}, true, {{"debug", "TRUE"}}},
        SwitchCase{"DashDebug", {"-debug"}, true, {{"debug", "TRUE"}}},
        SwitchCase{"CapitalisedIsAnotherSwitch", {"/Debug"}, false, {{"Debug", "TRUE"}}},
        SwitchCase{"UpperCaseIsAnotherSwitch", {"/DEBUG"}, false, {{"DEBUG", "TRUE"}}},
        SwitchCase{"DoubleDashKeepsOneDash", {"--debug"}, false, {{"-debug", "TRUE"}}},
        SwitchCase{"ValueAfterSwitch", {"/debug", "0"}, true, {{"debug", "0"}}},
        SwitchCase{"PlainWordBeforeSwitchIgnored", {"report", "/debug"}, true, {{"debug", "TRUE"}}},
        SwitchCase{"SwitchFollowedBySwitch",
                   {"/debug", "/x", "value"},
                   true,
                   {{"debug", "TRUE"}, {"x", "value"}}},
        SwitchCase{"OnlyOneValueTaken", {"/x", "one", "two"}, false, {{"x", "one"}}},
        SwitchCase{
            "LaterSwitchOverwrites", {"/debug", "first", "-debug"}, true, {{"debug", "TRUE"}}},
        SwitchCase{
            "LaterValueOverwrites", {"/debug", "/debug", "second"}, true, {{"debug", "second"}}},
        SwitchCase{"LoneSlashIsEmptySwitch", {"/", "word"}, false, {{"", "TRUE"}}},
        SwitchCase{"LoneDashThenDebug", {"-", "/debug"}, true, {{"", "TRUE"}, {"debug", "TRUE"}}},
        SwitchCase{"EmptyArgumentIsAValue", {"/debug", ""}, true, {{"debug", ""}}}),
    [](const testing::TestParamInfo<SwitchCase>& info) { return std::string(info.param.label); });

}  // namespace
