#include "app/CGrimloreApp.h"

// The one application object, alive for the whole process.
CGrimloreApp theApp;

int main(int argc, char** argv) {
    CGrimloreApp::BeginStartUp();
    return theApp.Run(argc, argv);
}
