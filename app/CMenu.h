#pragma once

#include <QPointer>
#include <functional>
#include <string>

#include "app/AfxWin.h"

class QMenu;
class QAction;

// A pop-up menu of numbered entries (a QMenu). Choosing an entry hands its number to the
// menu's command handler (a dialog's system menu sends WM_SYSCOMMAND with it).
class CMenu {
  public:
    CMenu();
    ~CMenu();
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    QMenu* Menu() const;
    void SetCommandHandler(std::function<void(UINT)> handler);

    // MF_STRING with a number and a byte text ("&" marks the mnemonic, a tab the key name),
    // or MF_SEPARATOR; MF_GRAYED and MF_CHECKED may be added. False without a text.
    bool AppendMenu(UINT flags, UINT_PTR id = 0, const std::string& text = std::string());
    // Flags MF_BYCOMMAND or MF_BYPOSITION with MF_ENABLED or MF_GRAYED; gives the previous
    // state (MF_ENABLED or MF_GRAYED), or -1 when there is no such entry.
    int EnableMenuItem(UINT item, UINT flags);
    int GetMenuItemCount() const;
    // The entry's number; 0 for a separator, -1 (as UINT) past the end.
    UINT GetMenuItemID(int position) const;
    // The entry's text (bytes) and its length, 0 when there is no such entry.
    int GetMenuString(UINT item, std::string& text, UINT flags) const;

    // Runs the menu at a screen position; the chosen entry goes to the command handler.
    void TrackPopupMenu(const QPoint& screenPos);
    // Chooses the entry with number `id` as the user would; false when it is missing or greyed.
    bool Choose(UINT id);

  private:
    QAction* Find(UINT item, UINT flags) const;

    QPointer<QMenu> m_menu;
    std::function<void(UINT)> m_handler;
};
