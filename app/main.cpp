#include <iostream>
#include <optional>

#include "app/CCommandLineAnswer.h"
#include "app/CGrimloreApp.h"

// The one application object, alive for the whole process.
CGrimloreApp theApp;

int main(int argc, char** argv) {
    // --help and --version are answered before anything starts, display or data.
    if (const std::optional<int> status =
            CCommandLineAnswer::Answer(argc, argv, std::cout, std::cerr)) {
        return *status;
    }
    CGrimloreApp::BeginStartUp();
    return theApp.Run(argc, argv);
}
