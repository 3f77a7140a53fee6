#include "app/CGrimloreApp.h"

#include <string>

#include "app/CFontConfigLoader.h"
#include "app/CIconLoader.h"
#include "app/CSessionBusConnection.h"
#include "app/CStringTable.h"
#include "app/CSwitchCommandLineInfo.h"
#include "platform/CMessageBoxService.h"
#include "platform/CNetworking.h"
#include "resources/Resource.h"
#include "ui/CGrimloreDlg.h"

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

    // The session bus, which the accessibility bridge waits for when the first control is made,
    // is connected to meanwhile.
    const CSessionBusConnection sessionBus;
    // The main window's icons are parsed meanwhile, and its window icon drawn.
    CIconLoader::BeginLoadingArtwork(IDR_MAINFRAME);
    // Qt would read the font configuration again if it were not ready when the window needs it.
    CFontConfigLoader::WaitLoaded();

    if (!CNetworking::Current().Startup()) {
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
    CNetworking::Current().Cleanup();
    return false;
}
