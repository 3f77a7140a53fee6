#pragma once

#include "app/CWinApp.h"

// The program's one application object. Start-up collects the command-line switches, starts
// networking (CNetworking) and runs the main window modally; the program ends with it.
class CGrimloreApp : public CWinApp {
  public:
    CGrimloreApp();
    ~CGrimloreApp() override;

    // Always false: the program has no message loop of its own beyond the main window's run.
    bool InitInstance() override;

    // Called first thing in the program, before the application object starts Qt: starts
    // reading the dataset on worker threads, which the main window's dataset then takes over,
    // and the font configuration on another.
    static void BeginStartUp();
};
