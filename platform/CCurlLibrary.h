#pragma once

// libcurl, loaded by the program the first time a session needs it rather than by the loader
// before main: the library pulls in two dozen others (TLS, Kerberos, LDAP, ...), whose loading
// would take a large part of the time to the first window and slow everything start-up does
// meanwhile. The functions the program calls are looked up once into one table
// (CCurlFunctions, for platform/ only), by whichever thread's Startup first finds the library;
// the table and the library stay as they are to the end of the process.
class CCurlLibrary {
  public:
    // Loads the library and initialises it, unless that has already been done. False when the
    // library or one of its functions is missing, or its initialisation fails; a later call
    // tries again. Safe from any thread, also while a transfer runs on another: the table is
    // not written again, and libcurl's initialisation is thread-safe since 7.84.
    static bool Startup();
    // Ends what Startup began; nothing when it did not succeed. Call when no transfer runs.
    static void Cleanup();
    // True between a successful Startup() and Cleanup().
    static bool IsStarted();
};
