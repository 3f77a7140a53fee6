#pragma once

// The busy cursor. An object shows it from construction until destruction, so it is restored
// on every way out of a scope, exceptions included. Begin() and End() pair up the same way
// across calls; an End() without a Begin() does nothing. Without a QApplication nothing shows.
class CWaitCursor {
  public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;

    static void Begin();
    static void End();
    // Shows the busy cursor again after something (a message box) replaced it.
    static void Restore();
    // How many Begin() calls are waiting for their End().
    static int Depth();
};
