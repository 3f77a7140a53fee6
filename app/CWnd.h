#pragma once

#include <QPointer>
#include <QRect>
#include <QWidget>
#include <map>
#include <string>

#include "app/AfxWin.h"
#include "app/CCmdTarget.h"

class QTimer;

// A window object: wraps one widget (its "window handle"). Dialog templates create the widgets;
// control objects are attached to them by DDX_Control (or Attach) and are then the program's
// way of talking to them. A widget's control number is in its objectName, "ctl<number>".
// Every operation on an object without a widget (never attached, or its window destroyed)
// does nothing and returns the "nothing" value (false, 0, empty).
class CWnd : public CCmdTarget {
    DECLARE_DYNAMIC(CWnd)

  public:
    CWnd();
    ~CWnd() override;

    QWidget* GetSafeHwnd() const { return m_widget.data(); }

    // Attaches this object to `widget` (which then finds it through FromHandle) and calls
    // PreSubclassWindow(). False for a null widget.
    bool Attach(QWidget* widget);
    QWidget* Detach();
    // The object attached to `widget`, or null when none is.
    static CWnd* FromHandle(const QWidget* widget);

    int GetDlgCtrlID() const;
    // The child control with number `id`, or null.
    QWidget* GetDlgItem(int id) const;
    CWnd* GetParent() const;
    // The window's owner: for a dialog the window it was created for, else the parent.
    virtual CWnd* GetOwner() const;

    // Gives whether it was visible. A control hidden here takes no focus until it is shown.
    bool ShowWindow(int nCmdShow);
    bool EnableWindow(bool enable = true);  // gives whether it was disabled
    bool IsWindowEnabled() const;

    // The text as bytes: a window's caption, a label's, button's, edit box's or group box's
    // text, a combo box's selected item.
    void SetWindowText(const std::string& bytes);
    std::string GetWindowText() const;
    void GetWindowText(std::string& bytes) const { bytes = GetWindowText(); }
    std::string GetDlgItemText(int id) const;

    // Rectangles: the window's in screen coordinates (a top-level window with its frame),
    // the client area from (0, 0). MoveWindow takes parent client coordinates for a child
    // and screen coordinates (frame included) for a top-level window.
    void GetWindowRect(QRect& rect) const;
    void GetClientRect(QRect& rect) const;
    void ScreenToClient(QRect& rect) const;
    void MoveWindow(const QRect& rect, bool repaint = true);
    void MoveWindow(int x, int y, int width, int height, bool repaint = true);
    // Centres the window over `alternateOwner`, else its owner, else the screen.
    void CenterWindow(CWnd* alternateOwner = nullptr);
    // Moves a top-level window next to `other` where the available area of `other`'s screen
    // has room (CWindowPlacement::Beside); centres it over `other` when no screen is known.
    void PlaceBeside(CWnd& other);

    // Messages go through the message map, then to DefWindowProc. PostMessage may be called
    // from any thread; the message is handled later on the window's thread (dropped when the
    // window is gone by then).
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    bool PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

    // Timers: WM_TIMER with the timer's number every `elapse` milliseconds until KillTimer.
    UINT_PTR SetTimer(UINT_PTR id, UINT elapse, void* unused = nullptr);
    bool KillTimer(UINT_PTR id);

    // Helpers for widgets without an object.
    static void SetWidgetText(QWidget* widget, const std::string& bytes);
    static std::string GetWidgetText(const QWidget* widget);

    // Default handlers, called through ON_WM_... entries.
    virtual void OnTimer(UINT_PTR nIDEvent);
    virtual void OnSysCommand(UINT nID, LPARAM lParam);
    virtual void OnDestroy();
    virtual void OnClose();

  protected:
    // Called right after the object is attached to its widget; controls that change their
    // widget's look or behaviour override it (call the base first).
    virtual void PreSubclassWindow();
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);

  private:
    // Control `id` as noted in m_foundItems, while it still has its name `name` under this
    // window; a note that no longer holds is dropped.
    QWidget* FoundItem(int id, const QString& name) const;
    // Notes every control under `parent` whose number has no note yet.
    void NoteItems(const QObject& parent) const;

    QPointer<QWidget> m_widget;
    std::map<UINT_PTR, QPointer<QTimer>> m_timers;
    // The controls GetDlgItem found, by number: each is taken again while it still has its
    // name under this window. A number not noted makes one walk of the window's tree, which
    // notes every control met, so a dialog's controls cost one walk, not one search each.
    mutable std::map<int, QPointer<QWidget>> m_foundItems;
};

// The control number of a widget ("ctl<number>"), 0 when it has none.
int GetDlgCtrlID(const QWidget* widget);
// Moves, sizes or raises a widget; null widgets are ignored.
bool SetWindowPos(HWND widget, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
// The object name a control with number `id` gets.
QString ControlObjectName(int id);
