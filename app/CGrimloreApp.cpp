#include "app/CGrimloreApp.h"

#include <QAccessible>
#include <string>
#include <system_error>

#include "app/CDialogUnits.h"
#include "app/CStringTable.h"
#include "app/CSwitchCommandLineInfo.h"
#include "app/DialogTemplate.h"
#include "platform/CCurlLibrary.h"
#include "platform/CMessageBoxService.h"
#include "resources/Resource.h"
#include "ui/CGrimloreDlg.h"

bool (*CGrimloreApp::s_pfnInitNetworking)() = &CCurlLibrary::Startup;
void (*CGrimloreApp::s_pfnCleanupNetworking)() = &CCurlLibrary::Cleanup;

void CGrimloreApp::BeginStartUp() {
    // The main window's dataset is made with the running executable as its module. (libcurl
    // is loaded later, in InitInstance: loading it at the same time as Qt loads its platform
    // plug-in makes each wait for the other.)
    CDataset::StartPreload(nullptr);
}

CGrimloreApp::CGrimloreApp() = default;

CGrimloreApp::~CGrimloreApp() = default;

bool CGrimloreApp::InitInstance() {
    CSwitchCommandLineInfo cmdInfo;
    ParseCommandLine(cmdInfo);
    std::string value;
    const bool debug = cmdInfo.GetSwitch("debug", value);

    // The browser layer starts its own automation; there is no OLE to initialise.

    // The networking library loads on a worker while this thread starts the accessibility
    // bridge, which the first control would start anyway and which may have to wait for a
    // session bus to be launched. Nothing is shown before networking has started.
    if (s_pfnInitNetworking == &CCurlLibrary::Startup) {
        CCurlLibrary::BeginLoading();
    }
    QAccessible::isActive();
    // Meanwhile the main window's font is also found and measured, which Qt keeps for when
    // the window is built.
    if (const DialogTemplate* dialog = FindDialogTemplate(CGrimloreDlg::IDD)) {
        const CDialogUnits units(CDialogUnits::DialogFont(dialog->fontFace, dialog->fontPointSize));
    }

    if (!s_pfnInitNetworking()) {
        AfxMessageBox(LoadString(IDP_SOCKETS_INIT_FAILED), MB_OK);
        return false;
    }

    // Qt widgets host every control and draw the dialog look themselves: nothing to enable.

    {
        CGrimloreDlg dlg(debug, nullptr);
        m_pMainWnd = &dlg;
        dlg.DoModal();
        m_pMainWnd = nullptr;
    }
    s_pfnCleanupNetworking();
    return false;
}
