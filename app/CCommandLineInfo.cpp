/*
 * Walks the arguments once, stripping a single leading character, so "--debug" arrives as the
 * switch "-debug".
 */
#include "app/CCommandLineInfo.h"

void ParseCommandLine(int argc, const char* const* argv, CCommandLineInfo& info) {
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        const bool isSwitch = arg[0] == '-' || arg[0] == '/';
        info.ParseParam(isSwitch ? arg + 1 : arg, isSwitch, i == argc - 1);
    }
}
