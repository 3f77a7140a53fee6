#include "app/CDialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QToolBar>
#include <QWindow>

#include "app/CDataExchange.h"
#include "app/CDialogBuilder.h"
#include "app/DialogTemplate.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, &CDialog::OnOK)
ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(int templateId, QWidget* parent)
    : QDialog(parent), m_template(FindDialogTemplate(templateId)) {
    Attach(this);
    // Window managers often keep Alt+Space for their own window menu; Shift+F10 and the Menu
    // key reach this one all the same.
    auto* shortcut = new QShortcut(this);
    shortcut->setKeys({QKeySequence(Qt::ALT | Qt::Key_Space), QKeySequence(Qt::SHIFT | Qt::Key_F10),
                       QKeySequence(Qt::Key_Menu)});
    QObject::connect(shortcut, &QShortcut::activated, this,
                     [this]() { GetSystemMenu()->TrackPopupMenu(mapToGlobal(QPoint(0, 0))); });
}

CDialog::CDialog(const DialogTemplate& dialogTemplate, QWidget* parent)
    : CDialog(dialogTemplate.id, parent) {
    // Replaces whatever the lookup by number found. Only the address is kept, so the template must
    // outlive the dialog.
    m_template = &dialogTemplate;
}

CDialog::~CDialog() = default;

bool CDialog::BuildWindow() {
    if (m_built) {
        return true;
    }
    if (m_template == nullptr) {
        return false;
    }
    CDialogBuilder::Build(*m_template, *this, *this);
    m_built = true;
    return true;
}

void CDialog::DestroyControls() {
    const QList<QWidget*> children = findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* child : children) {
        // Children that are windows of their own are spared; only the controls inside this window
        // go.
        if (!child->isWindow()) {
            delete child;
        }
    }
    m_built = false;
}

void CDialog::FocusFirstTabStop() {
    // In tab order, which reaches the controls inside group boxes too.
    for (QWidget* child = nextInFocusChain(); child != nullptr && child != this;
         child = child->nextInFocusChain()) {
        if (child->window() == this && child->isEnabled() && child->isVisibleTo(this) &&
            (child->focusPolicy() & Qt::TabFocus) != 0) {
            child->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

int CDialog::DoModal() {
    if (!BuildWindow()) {
        return -1;
    }
    m_modal = true;
    m_ended = false;
    // The result stands at cancel unless EndDialog sets another.
    m_nModalResult = IDCANCEL;
    if (parentWidget() == nullptr) {
        QWidget* active = QApplication::activeWindow();
        if (active != nullptr && active != this) {
            // Asking for the window id creates the native window, without which windowHandle() may
            // be null and no transient parent could be set.
            winId();
            if (windowHandle() != nullptr) {
                windowHandle()->setTransientParent(active->windowHandle());
            }
        }
    }
    if (OnInitDialog()) {
        FocusFirstTabStop();
    }
    // OnInitDialog may already have called EndDialog; the dialog is then never shown and its
    // result is returned at once.
    if (!m_ended) {
        exec();
    }
    // Copied before WM_DESTROY is sent, so nothing a handler does then can alter the returned
    // value.
    const int result = m_nModalResult;
    SendMessage(WM_DESTROY);
    hide();
    DestroyControls();
    m_modal = false;
    return result;
}

bool CDialog::OpenBeside(CWnd& owner, int focusId) {
    if (!HasWindow()) {
        if (!Create(&owner)) {
            return false;
        }
        PlaceBeside(owner);
    }
    ShowWindow(SW_SHOW);
    raise();
    activateWindow();
    GotoDlgCtrl(GetDlgItem(focusId));
    return true;
}

bool CDialog::Create(CWnd* owner) {
    if (m_built) {
        return true;
    }
    if (!BuildWindow()) {
        return false;
    }
    m_modal = false;
    m_ended = false;
    m_pOwner = owner;
    if (owner != nullptr && owner->GetSafeHwnd() != nullptr) {
        winId();
        QWidget* ownerWindow = owner->GetSafeHwnd()->window();
        ownerWindow->winId();
        if (windowHandle() != nullptr) {
            windowHandle()->setTransientParent(ownerWindow->windowHandle());
        }
    }
    if (OnInitDialog()) {
        FocusFirstTabStop();
    }
    // A template without WS_VISIBLE leaves the window built but hidden, for the caller to show.
    if ((m_template->style & WS_VISIBLE) != 0 && !m_ended) {
        show();
    }
    return true;
}

void CDialog::DestroyWindow() {
    if (!m_built) {
        return;
    }
    SendMessage(WM_DESTROY);
    m_ending = true;
    hide();
    m_ending = false;
    DestroyControls();
    m_pOwner = nullptr;
}

// True asks the caller to focus the first tab stop; an override that has set the focus itself
// returns false.
bool CDialog::OnInitDialog() {
    UpdateData(false);
    return true;
}

void CDialog::DoDataExchange(CDataExchange*) {}

bool CDialog::UpdateData(bool saveAndValidate) {
    if (!m_built) {
        return false;
    }
    CDataExchange exchange(this, saveAndValidate);
    DoDataExchange(&exchange);
    return !exchange.Failed();
}

void CDialog::OnOK() {
    // A failed exchange leaves the dialog open.
    if (!UpdateData(true)) {
        return;
    }
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

// For a visible modal dialog done() ends the exec() loop in DoModal. Otherwise the window is only
// hidden: m_ended makes DoModal skip exec(), and a modeless dialog keeps its controls until
// DestroyWindow. While m_ending is set, closeEvent accepts a close instead of turning it into a
// new command.
void CDialog::EndDialog(int result) {
    m_nModalResult = result;
    m_ended = true;
    m_ending = true;
    if (m_modal && isVisible()) {
        done(result);
    } else {
        hide();
    }
    m_ending = false;
}

// Sent as a command rather than ended here, so that a message map entry for IDOK runs. EndDialog
// uses done(), so this does not call itself again.
void CDialog::accept() {
    SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED));
}

void CDialog::reject() {
    SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED));
}

CWnd* CDialog::GetOwner() const {
    return m_pOwner != nullptr ? m_pOwner : FromHandle(parentWidget());
}

void CDialog::SetIcon(const QIcon& icon, bool bigIcon) {
    (bigIcon ? m_bigIcon : m_smallIcon) = icon;
    setWindowIcon(!m_bigIcon.isNull() ? m_bigIcon : m_smallIcon);
}

CMenu* CDialog::GetSystemMenu(bool revert) {
    // With revert the menu is built anew and the old one freed, so pointers from earlier calls
    // must not be kept.
    if (m_systemMenu != nullptr && !revert) {
        return m_systemMenu.get();
    }
    m_systemMenu = std::make_unique<CMenu>();
    CMenu* menu = m_systemMenu.get();
    menu->AppendMenu(MF_STRING, SC_RESTORE, "&Restore");
    menu->AppendMenu(MF_STRING, SC_MOVE, "&Move");
    menu->AppendMenu(MF_STRING, SC_SIZE, "&Size");
    menu->AppendMenu(MF_STRING, SC_MINIMIZE, "Mi&nimize");
    menu->AppendMenu(MF_STRING, SC_MAXIMIZE, "Ma&ximize");
    menu->AppendMenu(MF_SEPARATOR);
    menu->AppendMenu(MF_STRING, SC_CLOSE, "&Close\tAlt+F4");
    menu->SetCommandHandler([this](UINT id) { SendMessage(WM_SYSCOMMAND, id, 0); });
    // The window state can change between showings, so the items are brought up to date each time
    // the menu opens.
    QObject::connect(menu->Menu(), &QMenu::aboutToShow, this, [this]() { UpdateSystemMenu(); });
    UpdateSystemMenu();
    return menu;
}

void CDialog::UpdateSystemMenu() {
    CMenu* menu = m_systemMenu.get();
    if (menu == nullptr) {
        return;
    }
    const Qt::WindowFlags flags = windowFlags();
    const bool minimized = isMinimized();
    const bool maximized = isMaximized();
    // Equal minimum and maximum sizes mean a fixed size. For a maximized resizable window Restore
    // is enabled, while Move, Size and Maximize are grayed.
    const bool resizable = minimumSize() != maximumSize();
    const auto enable = [menu](UINT id, bool on) {
        menu->EnableMenuItem(id, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
    };
    enable(SC_RESTORE, minimized || maximized);
    enable(SC_MOVE, !maximized);
    enable(SC_SIZE, resizable && !maximized && !minimized);
    enable(SC_MINIMIZE, flags.testFlag(Qt::WindowMinimizeButtonHint) && !minimized);
    enable(SC_MAXIMIZE, flags.testFlag(Qt::WindowMaximizeButtonHint) && !maximized);
}

void CDialog::OnClose() {
    SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED));
}

void CDialog::RepositionBars(UINT first, UINT last, UINT) {
    int top = 0;
    const QList<QToolBar*> bars = findChildren<QToolBar*>(Qt::FindDirectChildrenOnly);
    for (QToolBar* bar : bars) {
        const int id = ::GetDlgCtrlID(bar);
        if (id < static_cast<int>(first) || id > static_cast<int>(last) || bar->isHidden()) {
            continue;
        }
        // Bars stack from the top over the full width: with heights 30 and 24 the second starts at
        // 30. Hidden bars take no room.
        const int height = bar->sizeHint().height();
        bar->setGeometry(0, top, width(), height);
        top += height;
    }
}

void CDialog::GotoDlgCtrl(QWidget* control) {
    if (control != nullptr) {
        control->setFocus(Qt::OtherFocusReason);
    }
}

void CDialog::keyPressEvent(QKeyEvent* event) {
    // The keypad's Enter arrives with KeypadModifier set, so it has to be let through as
    // unmodified.
    const bool plain = event->modifiers() == Qt::NoModifier ||
                       (event->modifiers() == Qt::KeypadModifier && event->key() == Qt::Key_Enter);
    const bool closingKey = event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return ||
                            event->key() == Qt::Key_Enter;
    // Only the first press of a held Esc or Enter acts: its repeats would otherwise go on to
    // the window under a dialog it has just closed, and close that too.
    if (plain && closingKey && event->isAutoRepeat()) {
        return;
    }
    if (plain && event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        // A focused button takes Enter ahead of the default one; if it is disabled, the key is
        // swallowed.
        if (auto* focused = qobject_cast<QPushButton*>(focusWidget()); focused != nullptr) {
            if (focused->isEnabled()) {
                focused->click();
            }
            return;
        }
        const QList<QPushButton*> buttons = findChildren<QPushButton*>();
        for (QPushButton* button : buttons) {
            // The window test leaves out default buttons of child windows. A disabled default
            // button also swallows Enter, and only when no visible default exists does the key
            // count as OK.
            if (button->isDefault() && button->isVisible() && button->window() == this) {
                if (button->isEnabled()) {
                    button->click();
                }
                return;
            }
        }
        accept();
        return;
    }
    // Goes past QDialog's handler, which has its own treatment of Escape and Enter.
    QWidget::keyPressEvent(event);
}

void CDialog::closeEvent(QCloseEvent* event) {
    if (m_ending || !m_built) {
        event->accept();
        return;
    }
    // The window stays open unless handling SC_CLOSE ends it, so a handler can refuse the close.
    event->ignore();
    SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
}

void CDialog::contextMenuEvent(QContextMenuEvent* event) {
    GetSystemMenu()->TrackPopupMenu(event->globalPos());
    event->accept();
}
