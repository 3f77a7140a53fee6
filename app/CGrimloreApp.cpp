#include "app/CGrimloreApp.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <QAccessible>
#include <future>
#include <string>
#include <system_error>

#include "app/CDialogUnits.h"
#include "app/CStringTable.h"
#include "app/CSwitchCommandLineInfo.h"
#include "app/DialogTemplate.h"
#include "platform/CMessageBoxService.h"
#include "ui/CGrimloreDlg.h"

namespace {

constexpr unsigned IDP_SOCKETS_INIT_FAILED = 103;

// libcurl is loaded by the program when it starts networking rather than by the loader before
// main: the library pulls in two dozen others (TLS, Kerberos, LDAP, ...), whose loading is a
// large part of the time to the first window. Its ABI name has been the same since 2006.
constexpr const char* kCurlLibrary = "libcurl.so.4";

struct CurlEntryPoints {
    decltype(&curl_global_init) init = nullptr;
    decltype(&curl_global_cleanup) cleanup = nullptr;
};

// The library stays loaded to the end of the process.
CurlEntryPoints LoadCurl() {
    CurlEntryPoints curl;
    if (void* library = dlopen(kCurlLibrary, RTLD_LAZY | RTLD_LOCAL)) {
        curl.init =
            reinterpret_cast<decltype(&curl_global_init)>(dlsym(library, "curl_global_init"));
        curl.cleanup =
            reinterpret_cast<decltype(&curl_global_cleanup)>(dlsym(library, "curl_global_cleanup"));
    }
    return curl;
}

// Set by InitInstance when the real networking start follows; InitCurl takes its result.
std::future<CurlEntryPoints> g_loadingCurl;
CurlEntryPoints g_curl;

bool InitCurl() {
    g_curl = g_loadingCurl.valid() ? g_loadingCurl.get() : LoadCurl();
    return g_curl.init != nullptr && g_curl.cleanup != nullptr &&
           g_curl.init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
}

void CleanupCurl() {
    if (g_curl.cleanup != nullptr) {
        g_curl.cleanup();
    }
}

}  // namespace

bool (*CGrimloreApp::s_pfnInitNetworking)() = &InitCurl;

void (*CGrimloreApp::s_pfnCleanupNetworking)() = &CleanupCurl;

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
    if (s_pfnInitNetworking == &InitCurl && !g_loadingCurl.valid()) {
        g_loadingCurl = std::async(std::launch::async, &LoadCurl);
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
