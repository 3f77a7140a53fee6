/*
 * Answers a command line that asks for help or the version, and tells the caller whether to go on
 * starting. Find picks the question from the arguments, and Answer writes the reply and turns the
 * outcome into an exit status. Neither keeps any state.
 */
#include "app/CCommandLineAnswer.h"

#include <cstring>
#include <ostream>
#include <string>

#include "about/VersionNumber.h"

// The spellings of the help and version options here must match those Find compares. The text ends
// with its own line break, so Answer adds none.
const char CCommandLineAnswer::kUsage[] =
    "Usage: grimlore [/debug | -debug]\n"
    "       grimlore --help | -h\n"
    "       grimlore --version | -V\n"
    "\n"
    "Ambervale Monster Guide: the sheet of a creature of Ambervale, in one window.\n"
    "\n"
    "  /debug, -debug  also show the creature's Type and Sub-Type boxes under the\n"
    "                  sheet\n"
    "  --help, -h      print this help and end\n"
    "  --version, -V   print the version and end\n"
    "\n"
    "--help and --version open no window and need no display; the first of them\n"
    "given is answered and every other argument is ignored. Otherwise every switch\n"
    "but debug and every other argument is ignored.\n"
    "\n"
    "Settings (system.reg, user.reg): in $GRIMLORE_REGISTRY_DIR, else in\n"
    "  $XDG_CONFIG_HOME/grimlore/, else in ~/.config/grimlore/.\n"
    "Data (fauna.csv, monsters.csv, their .original and .last copies): in the\n"
    "  folder stored as DataFilePath in system.reg, an absolute path. The first\n"
    "  run chooses the program's own folder, or, when the user may not write there\n"
    "  (an installed copy) or it cannot be found, $XDG_DATA_HOME/grimlore/, else\n"
    "  ~/.local/share/grimlore/, filled from the delivered files. There, every\n"
    "  start brings the .original copies up to the delivered files, for Original\n"
    "  Dataset.\n"
    "The delivered dataset: beside the program (/usr/lib/grimlore/ for the\n"
    "  package).\n"
    "\n"
    "Environment:\n"
    "  GRIMLORE_REGISTRY_DIR, XDG_CONFIG_HOME, XDG_DATA_HOME  as above\n"
    "  GRIMLORE_BROWSER  the Chromium-family browser for the creature's web page\n"
    "  HOME              the home folder (~ above); a relative HOME, XDG_* or\n"
    "                    TMPDIR is ignored\n"
    "  TMPDIR            the browser's profiles (default /tmp); never the data\n"
    "                    folder\n"
    "  DISPLAY, WAYLAND_DISPLAY  the display the window opens on\n"
    "  QT_QPA_PLATFORM   the Qt platform plugin, such as xcb or wayland\n"
    "  QT_SCALE_FACTOR, QT_SCREEN_SCALE_FACTORS  scale the window, such as\n"
    "                    QT_SCALE_FACTOR=2\n"
    "\n"
    "More in the manual page, man grimlore, and the user guide in\n"
    "/usr/share/doc/grimlore/.\n";

CCommandLineAnswer::Question CCommandLineAnswer::Find(int argc, const char* const* argv) {
    // Starts at 1 to skip the program name, so an empty command line asks nothing.
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        // The whole argument must match, case included: "-v" or "--help=all" asks nothing. For
        // "/debug -V --help" the loop passes over the first argument and returns kVersion at the
        // second.
        if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
            return Question::kHelp;
        }
        if (std::strcmp(arg, "--version") == 0 || std::strcmp(arg, "-V") == 0) {
            return Question::kVersion;
        }
    }
    return Question::kNone;
}

std::optional<int> CCommandLineAnswer::Answer(int argc, const char* const* argv, std::ostream& out,
                                              std::ostream& err, const char* versionFile) {
    const Question question = Find(argc, argv);
    if (question == Question::kNone) {
        // An empty result means "carry on starting", which differs from 0, the exit status of an
        // answer that was written.
        return std::nullopt;
    }
    if (question == Question::kHelp) {
        out << kUsage;
    } else if (const std::optional<std::string> version = FixedFileVersionText(versionFile)) {
        out << kProgramName << ' ' << *version << '\n';
    } else {
        // Nothing has gone to out at this point, so a script reading the version gets no partial
        // line.
        err << kProgramName << ": cannot read the program's version information\n";
        return 1;
    }
    // Output may sit in a buffer until now, so a full disk or a closed pipe may show up only at
    // the flush. An earlier failed write also leaves the stream in a failed state and is caught
    // here.
    if (!out.flush()) {
        err << kProgramName << ": cannot write the answer\n";
        return 1;
    }
    return 0;
}
