#pragma once

// libcurl, loaded by the program when it starts networking rather than by the loader before
// main: the library pulls in two dozen others (TLS, Kerberos, LDAP, ...), whose loading is a
// large part of the time to the first window. The functions the program calls are looked up
// once into one table (CCurlFunctions, for platform/ only); the library stays loaded to the
// end of the process.
class CCurlLibrary {
  public:
    // Starts loading the library on a worker thread, so that Startup() finds it ready. Does
    // nothing when loading has already begun.
    static void BeginLoading();
    // Loads the library (or takes the load BeginLoading started) and initialises it. False when
    // the library or one of its functions is missing, or its initialisation fails. Call once,
    // from the thread that starts the program, before any transfer.
    static bool Startup();
    // Ends what Startup began; nothing when it did not succeed.
    static void Cleanup();
    // True between a successful Startup() and Cleanup().
    static bool IsStarted();
};
