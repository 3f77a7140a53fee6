#pragma once

#include <string>

// Message boxes, as the program's code sees them. The user interface installs a handler that
// shows a real modal box (caption: the executable's base name); tests install a scripted one.
// Without a handler, the text goes to standard error and the answer is No (or OK).
constexpr unsigned MB_OK = 0x0;
constexpr unsigned MB_YESNO = 0x4;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

class IMessageBoxHandler {
  public:
    virtual ~IMessageBoxHandler() = default;
    // Shows `text` with the buttons of `type` (MB_OK or MB_YESNO); gives the button pressed.
    virtual int Show(const std::string& text, unsigned type) = 0;
};

class CMessageBoxService {
  public:
    // Installs `handler` (null restores the default); gives the one it replaces.
    static IMessageBoxHandler* SetHandler(IMessageBoxHandler* handler);
    static int Show(const std::string& text, unsigned type);
};

// The framework's message box.
inline int AfxMessageBox(const std::string& text, unsigned type = MB_OK) {
    return CMessageBoxService::Show(text, type);
}
