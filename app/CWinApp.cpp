/*
 * Keeps the one application object within reach of AfxGetApp and takes the program through its
 * life. Run sets up Qt first, and the two virtual methods then bracket the event loop.
 */
#include "app/CWinApp.h"

#include <QApplication>

#include "app/CCommandLineInfo.h"
#include "app/CDeferredIconStyle.h"
#include "app/CDisplayCheck.h"
#include "app/CDropDownListStyle.h"
#include "app/CQtMessageBox.h"

IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

namespace {
CWinApp* g_app = nullptr;
}

CWinApp* AfxGetApp() {
    return g_app;
}

CWinApp::CWinApp() {
    g_app = this;
}

CWinApp::~CWinApp() {
    if (g_app == this) {
        g_app = nullptr;
    }
}

bool CWinApp::InitInstance() {
    return true;
}

int CWinApp::ExitInstance() {
    return 0;
}

int CWinApp::Run(int argc, char** argv) {
    m_argc = argc;
    m_argv = argv;
    CDisplayCheck displayCheck(m_argc, m_argv);
    // QApplication keeps a reference to the argument count and takes its own options out of the
    // list, so it is given the members, which outlive it; ParseCommandLine later reads the same
    // members.
    QApplication application(m_argc, m_argv);
    displayCheck.End();
    QApplication::setStyle(NewStyle());
    int result = 0;
    {
        CQtMessageBox messageBox;
        const CMessageBoxService::CScopedReplacement shown(messageBox);
        if (InitInstance()) {
            QApplication::exec();
        }
        result = ExitInstance();
    }
    m_pMainWnd = nullptr;
    return result;
}

QStyle* CWinApp::NewStyle() {
    return new CDropDownListStyle(new CDeferredIconStyle);
}

void CWinApp::ParseCommandLine(CCommandLineInfo& info) {
    ::ParseCommandLine(m_argc, m_argv, info);
}
