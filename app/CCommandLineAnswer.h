#pragma once

#include <iosfwd>
#include <optional>

// The questions the program answers on standard output before anything else starts, so also
// where no display can be opened: "--help" or "-h" print the usage, "--version" or "-V" the
// program's name and the file version of its own version information ("grimlore 2.2.0.0").
// Only these exact arguments ask, wherever they stand; the first of them is answered and every
// other argument is then ignored. Any other argument ("--debug", "-help", "/version") is a
// switch or a plain argument as before.
class CCommandLineAnswer {
  public:
    enum class Question { kNone, kHelp, kVersion };

    // The first question among the arguments after the program name.
    static Question Find(int argc, const char* const* argv);
    // Answers the command line's question on `out`: the exit status then (0; 1, with a message
    // on `err`, when the version information of `versionFile`, none for the running program,
    // cannot be read or the answer cannot be written). Nothing when the command line asks
    // nothing and the program is to start.
    static std::optional<int> Answer(int argc, const char* const* argv, std::ostream& out,
                                     std::ostream& err, const char* versionFile = nullptr);

    // The program's name in its answers and messages.
    static constexpr char kProgramName[] = "grimlore";
    static const char kUsage[];
};
