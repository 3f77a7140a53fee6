#include "app/CGrimloreApp.h"

#include <curl/curl.h>

#include <string>

#include "app/CStringTable.h"
#include "app/CSwitchCommandLineInfo.h"
#include "platform/CMessageBoxService.h"
#include "ui/CGrimloreDlg.h"

namespace {

constexpr unsigned IDP_SOCKETS_INIT_FAILED = 103;

bool InitCurl() {
    return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
}

void CleanupCurl() {
    curl_global_cleanup();
}

}  // namespace

bool (*CGrimloreApp::s_pfnInitNetworking)() = &InitCurl;
void (*CGrimloreApp::s_pfnCleanupNetworking)() = &CleanupCurl;

CGrimloreApp::CGrimloreApp() = default;

CGrimloreApp::~CGrimloreApp() = default;

bool CGrimloreApp::InitInstance() {
    CSwitchCommandLineInfo cmdInfo;
    ParseCommandLine(cmdInfo);
    std::string value;
    const bool debug = cmdInfo.GetSwitch("debug", value);

    // The browser layer starts its own automation; there is no OLE to initialise.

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
