#pragma once

// The system's sockets layer, which every network connection of the program goes through.
// Starting it checks that the system will make an Internet socket; the HTTP library on top of
// it (CCurlLibrary) is loaded by the first session that needs it.
class CSocketsLayer {
  public:
    // True when an IPv4 or IPv6 stream socket can be made.
    static bool Startup();
};
