#include "app/CGrimloreApp.h"

#include <QAccessible>
#include <string>

#include "app/CStringTable.h"
#include "app/CSwitchCommandLineInfo.h"
#include "platform/CCurlLibrary.h"
#include "platform/CMessageBoxService.h"
#include "resources/Resource.h"
#include "ui/CGrimloreDlg.h"

bool (*CGrimloreApp::s_pfnInitNetworking)() = &CCurlLibrary::Startup;
void (*CGrimloreApp::s_pfnCleanupNetworking)() = &CCurlLibrary::Cleanup;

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
