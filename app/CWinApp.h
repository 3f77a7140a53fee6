#pragma once

#include "app/CCmdTarget.h"

class CCommandLineInfo;
class QStyle;
class CDialog;

// The application object; exactly one exists. Run() creates the QApplication (ending the
// program with a one-line message when it finds no display, CDisplayCheck), puts the real
// message box (CQtMessageBox) in place of the message-box service until ExitInstance has
// run, calls InitInstance and, only if that returns true, runs the event loop; it gives
// ExitInstance()'s result (0 by default).
class CWinApp : public CCmdTarget {
    DECLARE_DYNAMIC(CWinApp)

  public:
    CWinApp();
    ~CWinApp() override;

    virtual bool InitInstance();
    virtual int ExitInstance();
    int Run(int argc, char** argv);

    // Hands the arguments given to Run (after the program name) to `info`.
    void ParseCommandLine(CCommandLineInfo& info);

    // A new instance of the style Run gives the application.
    static QStyle* NewStyle();

    CDialog* m_pMainWnd = nullptr;

  private:
    int m_argc = 0;
    char** m_argv = nullptr;
};

// The application object, or null before it is constructed.
CWinApp* AfxGetApp();
