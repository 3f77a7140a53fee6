#pragma once

#include <QDialog>
#include <QIcon>
#include <memory>
#include <string>

#include "app/CMenu.h"
#include "app/CWnd.h"
#include "platform/CMessageBoxService.h"

class CDataExchange;
struct DialogTemplate;

// A dialog window built from a dialog template. The object lives on between runs; its
// controls exist only while its window does: DoModal builds them and destroys them when the
// run ends, Create builds them and DestroyWindow destroys them. Each time, the first data
// exchange (in OnInitDialog) attaches the control objects anew.
//
// Keys and commands: Esc and the close box send IDCANCEL (OnCancel); Enter clicks the focused
// push button, or else sends IDOK (OnOK). A push button sends its number as a command, a
// drop-down list CBN_SELCHANGE when the user picks an item, the toolbar its button numbers.
//
// The window's system menu is the dialog's own (window managers keep the title-bar menu to
// themselves): Alt+Space, Shift+F10, the Menu key or a right click on the dialog's background
// opens it. It holds Restore, Move, Size, Minimize, Maximize and Close (greyed where they do
// not apply) and what the program appends; an entry sends WM_SYSCOMMAND with its number to
// OnSysCommand.
class CDialog : public QDialog, public CWnd {
    Q_OBJECT
    DECLARE_DYNAMIC(CDialog)
    DECLARE_MESSAGE_MAP()

  public:
    explicit CDialog(int templateId, QWidget* parent = nullptr);
    // A dialog from a template the caller keeps alive (tests, generated dialogs).
    explicit CDialog(const DialogTemplate& dialogTemplate, QWidget* parent = nullptr);
    ~CDialog() override;

    // Runs the dialog modally: IDOK or IDCANCEL (whatever EndDialog was given), or -1 when the
    // template is missing.
    int DoModal();
    // Creates the window modelessly for `owner` (shown only if the template says WS_VISIBLE);
    // false when the template is missing. A window that exists already stays as it is.
    bool Create(CWnd* owner = nullptr);
    // A modeless dialog of `owner` brought up for use: created and placed beside `owner`
    // (CWnd::PlaceBeside) when it has no window yet, then shown, raised, made active and
    // control `focusId` given the keyboard. False, with nothing shown, when it cannot be
    // created.
    bool OpenBeside(CWnd& owner, int focusId);
    // Destroys the window of a modeless dialog (OnDestroy first); the object remains.
    void DestroyWindow();
    // True while the window (its controls) exists.
    bool HasWindow() const { return m_built; }

    virtual bool OnInitDialog();
    virtual void DoDataExchange(CDataExchange* pDX);
    // Shows the members in the controls (false) or reads them back (true); false when a
    // binding failed or there is no window.
    bool UpdateData(bool saveAndValidate = true);
    // OK: reads the controls back, then ends with IDOK (a modeless dialog only hides).
    virtual void OnOK();
    // Cancel: ends with IDCANCEL without reading anything (a modeless dialog only hides).
    virtual void OnCancel();
    void EndDialog(int result);

    CWnd* GetOwner() const override;
    void SetIcon(const QIcon& icon, bool bigIcon);
    // The window's system menu (see above); created on first use.
    CMenu* GetSystemMenu(bool revert = false);
    // Lays the control bars with numbers first…last out along the top, full width.
    void RepositionBars(UINT first, UINT last, UINT idLeftOver);
    void GotoDlgCtrl(QWidget* control);

    // Esc, the close box (through OnClose) and Enter arrive here as IDCANCEL and IDOK commands.
    void reject() override;
    void accept() override;

    void OnClose() override;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    bool BuildWindow();
    void DestroyControls();
    void FocusFirstTabStop();
    void UpdateSystemMenu();

    const DialogTemplate* m_template;
    CWnd* m_pOwner = nullptr;
    bool m_built = false;
    bool m_modal = false;
    bool m_ended = false;
    bool m_ending = false;
    int m_nModalResult = IDCANCEL;
    QIcon m_bigIcon;
    QIcon m_smallIcon;
    std::unique_ptr<CMenu> m_systemMenu;
};
