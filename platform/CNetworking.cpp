/*
 * Starts by checking the sockets layer and ends by closing the HTTP library.
 */
#include "platform/CNetworking.h"

#include "platform/CCurlLibrary.h"
#include "platform/CSocketsLayer.h"

bool CNetworking::Startup() {
    return CSocketsLayer::Startup();
}

void CNetworking::Cleanup() {
    CCurlLibrary::Cleanup();
}
