#pragma once

// The system's font configuration (fontconfig), which the first text measured or drawn needs.
// Reading it (the configuration files and the font caches) takes several milliseconds, which
// a background task can spend while Qt starts; Qt then finds it ready. Qt reads it itself when
// no task did, as on a machine with too few processors for one to gain anything.
class CFontConfigLoader {
  public:
    // Starts reading it as a background task, when the program may use three processors or
    // more. Does nothing when that has already begun.
    static void BeginLoading();
    // Waits until the task has read it; returns at once when none was started. A task no one
    // waited for is waited for when the program ends.
    static void WaitLoaded();
};
