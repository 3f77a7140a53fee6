#pragma once

#include <QPointer>
#include <string>

#include "app/CToolBarCtrl.h"
#include "app/CWnd.h"

class QToolBar;

// A toolbar (a QToolBar) in a dialog. A button click sends WM_COMMAND with the button's
// number to the owner. With CBRS_TOOLTIPS, hovering a button (or a separator, number 0) asks
// the owner for the tip with a TTN_NEEDTEXT notification (a TOOLTIPTEXTA whose hdr.idFrom is
// the number, hdr.hwndFrom null, uFlags 0); the owner's handler writes the text (bytes) into
// szText or points lpszText at it. No answer, or an empty text, shows no tip. Each button's
// accessible name is its tip, asked once when the toolbar is loaded.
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
    const CToolBarCtrl& GetToolBarCtrl() const { return m_ctrl; }
    QToolBar* ToolBar() const;

    // The tip the owner gives for tool `id` (bytes); empty when it gives none.
    std::string RequestToolTipText(UINT id) const;

  private:
    class ToolTipFilter;
    void SendCommand(UINT id) const;
    void ShowToolTip(QWidget* tool, UINT id, const QPoint& globalPos) const;

    CWnd* m_pOwner = nullptr;
    DWORD m_style = 0;
    CToolBarCtrl m_ctrl;
    QPointer<QObject> m_filter;
};
