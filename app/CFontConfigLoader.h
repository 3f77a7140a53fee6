#pragma once

// The system's font configuration (fontconfig), which the first text measured or drawn needs.
// Reading it (the configuration files and the font caches) takes several milliseconds, which
// a worker can spend while Qt starts; Qt then finds it ready. Qt reads it itself when no
// worker did, as on a machine with too few processors for a worker to gain anything.
class CFontConfigLoader {
  public:
    // Starts reading it on a worker thread, when the program may use three processors or more.
    // Does nothing when that has already begun.
    static void BeginLoading();
    // Waits until the worker has read it; returns at once when no worker was started.
    static void WaitLoaded();
};
