#include "app/CGrimloreApp.h"

#include <QAccessible>
#include <string>

#include "app/CFontConfigLoader.h"
#include "app/CStringTable.h"
#include "app/CSwitchCommandLineInfo.h"
#include "platform/CCurlLibrary.h"
#include "platform/CMessageBoxService.h"
#include "platform/CSocketsLayer.h"
#include "resources/Resource.h"
#include "ui/CGrimloreDlg.h"

// The HTTP library is started by the first download that needs it and ended with networking.
bool (*CGrimloreApp::s_pfnInitNetworking)() = &CSocketsLayer::Startup;
void (*CGrimloreApp::s_pfnCleanupNetworking)() = &CCurlLibrary::Cleanup;

void CGrimloreApp::BeginStartUp() {
    // The main window's dataset is made with the running executable as its module.
    CDataset::StartPreload(nullptr);
    // The font configuration is read meanwhile, for the main window's first text.
    CFontConfigLoader::BeginLoading();
}

CGrimloreApp::CGrimloreApp() = default;

CGrimloreApp::~CGrimloreApp() = default;

bool CGrimloreApp::InitInstance() {
    CSwitchCommandLineInfo cmdInfo;
    ParseCommandLine(cmdInfo);
    std::string value;
    const bool debug = cmdInfo.GetSwitch("debug", value);

    // The browser layer starts its own automation; there is no OLE to initialise.

    // The accessibility bridge, which the first control would start anyway, is started now:
    // it may have to wait for a session bus to be launched.
    QAccessible::isActive();
    // Qt would read the font configuration again if it were not ready when the window needs it.
    CFontConfigLoader::WaitLoaded();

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
