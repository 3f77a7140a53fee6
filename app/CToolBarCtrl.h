#pragma once

#include <QPointer>

#include "app/AfxWin.h"

class QAction;
class QToolBar;

// The buttons of a toolbar, by command number. A button's pressed state changes only through
// CheckButton: pressing or toggling it sends its command and leaves the state to the command's
// handler.
class CToolBarCtrl {
  public:
    CToolBarCtrl();
    ~CToolBarCtrl();

    void SetToolBar(QToolBar* bar);

    // False when there is no button `id`.
    bool CheckButton(UINT id, bool check = true);
    bool IsButtonChecked(UINT id) const;
    bool IsButtonEnabled(UINT id) const;
    // Buttons and separators.
    int GetButtonCount() const;
    // The command number at a position (0 for a separator, -1 past the end).
    int GetButtonID(int index) const;
    // The button's widget, or null.
    QWidget* GetButtonWidget(UINT id) const;
    QAction* Action(UINT id) const;

  private:
    QPointer<QToolBar> m_bar;
};
