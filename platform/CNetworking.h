#pragma once

#include "platform/CReplaceableService.h"

// The start and end of the program's networking, around the main window's run.
//
// Start-up goes through Current(): the real networking unless a test has installed one that
// fails or counts its calls. The real start checks the sockets layer (CSocketsLayer) and fails
// when the system makes no Internet socket; the HTTP library (CCurlLibrary) waits for the
// first download that needs it, and the real end ends it if a download started it.
class CNetworking : public CReplaceableService<CNetworking> {
  public:
    // True when networking can be used.
    virtual bool Startup();
    // Ends what the downloads started; call when no transfer runs.
    virtual void Cleanup();
};
