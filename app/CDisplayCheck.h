#pragma once

#include <memory>

// Stands guard while the Qt library opens its platform, that is while the QApplication is
// made: from construction to End(), Qt's messages are held back, and End() passes them on.
//
// Qt gives up the program with a message and an abort when none of its platforms opens. If it
// does meanwhile, every platform it tried needs a display server (CQtPlatformChoice) and none
// of those servers answers, the program prints one line on standard error instead and ends
// with status 1: "grimlore: cannot open " and the displays that were named and tried
// (CQtPlatformChoice::NamedDisplays), or kNoDisplayMessage when none was named. Any other failure
// ends as Qt ends it, with its messages. Only one check may exist at a time.
class CDisplayCheck {
  public:
    static constexpr char kNoDisplayMessage[] =
        "grimlore: cannot open a display: set DISPLAY or WAYLAND_DISPLAY";
    static constexpr char kCannotOpen[] = "grimlore: cannot open ";

    // `argv` as the QApplication will get it.
    CDisplayCheck(int argc, const char* const* argv);
    ~CDisplayCheck();
    CDisplayCheck(const CDisplayCheck&) = delete;
    CDisplayCheck& operator=(const CDisplayCheck&) = delete;

    // Ends the guard (also done on destruction): Qt's messages go their usual way again, those
    // held back first.
    void End();

  private:
    struct State;
    std::unique_ptr<State> m_state;
};
