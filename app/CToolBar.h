#pragma once

#include <QPointer>
#include <QString>
#include <string>

#include "app/CToolBarCtrl.h"
#include "app/CWnd.h"

class QToolBar;

// A toolbar (a QToolBar) in a dialog. A button click sends WM_COMMAND with the button's
// number to the owner. With CBRS_TOOLTIPS, hovering a button (or a separator, number 0) asks
// the owner for the tip with a TTN_NEEDTEXT notification (a TOOLTIPTEXTA whose hdr.idFrom is
// the number, hdr.hwndFrom null, uFlags 0); the owner's handler writes the text (bytes) into
// szText or points lpszText at it. No answer, or an empty text, shows no tip. Each button's
// accessible name is the owner's tip, asked once when the toolbar is loaded.
//
// A button's key comes from the accelerator table with the toolbar's number: pressed anywhere
// in the bar's window, it sends the button's command just as a click does (not while the
// window is disabled or another window, such as a modal dialog, is active). The tip shown
// ends with that key as the desktop writes it, "Print (Ctrl+P)", and so does the button's
// accessible description.
class CToolBar : public CWnd {
    DECLARE_DYNAMIC(CToolBar)

  public:
    CToolBar();
    ~CToolBar() override;

    // Creates the toolbar as a child of `parent` with control number `id`; false without a
    // parent window. `borders` are extra margins (left, top, right, bottom in its fields).
    bool CreateEx(CWnd* parent, DWORD ctrlStyle = TBSTYLE_FLAT,
                  DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP, QRect borders = QRect(),
                  UINT id = AFX_IDW_TOOLBAR);
    // Loads the buttons of toolbar description `resourceId`; false when there is no toolbar or
    // no such description. A check button (see CToolBarCtrl::CheckButton) sends its command
    // once for each toggle, however it is toggled (a click, a key, an assistive technology's
    // toggle or press action), and keeps the pressed state its owner gives it.
    bool LoadToolBar(UINT resourceId);

    CToolBarCtrl& GetToolBarCtrl() { return m_ctrl; }
    QToolBar* ToolBar() const;

    // The tip the owner gives for tool `id` (bytes); empty when it gives none.
    std::string RequestToolTipText(UINT id) const;
    // The tip shown for tool `id`: the owner's, followed by " (" and the button's key and ")"
    // when it has one; at most 79 characters, of which the key keeps its own. Empty when the
    // owner gives no tip.
    QString ShownToolTip(UINT id) const;

  private:
    class ToolTipFilter;
    void SendCommand(UINT id) const;
    void ShowToolTip(QWidget* tool, UINT id, const QPoint& globalPos) const;

    CWnd* m_pOwner = nullptr;
    DWORD m_style = 0;
    CToolBarCtrl m_ctrl;
    QPointer<QObject> m_filter;
};
