/*
 * Ties a window object to a QWidget and carries texts, messages, timers, placement and visibility
 * between the two. Attach writes the object's address into a property of the widget, and
 * FromHandle reads it back, which is how parents and posted messages find their object. Messages
 * that are sent, posted or raised by a timer meet in WindowProc, which asks OnWndMsg first and
 * falls back to DefWindowProc. Controls are found by number through their object names, with a
 * memory of earlier finds that is checked at each use.
 */
#include "app/CWnd.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTimer>
#include <QVariant>
#include <QWindow>

#include "app/CComboBoxModel.h"
#include "app/CTextCodec.h"
#include "app/CWindowPlacement.h"
#include "app/WidgetProperties.h"
#include "platform/ThreadSanitizer.h"

IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)

namespace {

// A static text as shown: without a buddy to move the focus to, the mnemonic marks go
// ("&&" stays one "&").
QString StripMnemonic(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The character after a mark is copied without being examined, so "&Save && exit" becomes
        // "Save & exit". An "&" that ends the text has nothing to mark and stays.
        if (text[i] == u'&' && i + 1 < text.size()) {
            ++i;
        }
        out.append(text[i]);
    }
    return out;
}

// The text a widget shows, as it was set.
QString ShownText(const QWidget* widget) {
    // Being a window is tested before the class, in the same order as in SetWidgetText. Both must
    // pick the same text of a widget, or the remembered text would not match when it is read back.
    if (widget->isWindow()) {
        return widget->windowTitle();
    }
    if (auto* label = qobject_cast<const QLabel*>(widget)) {
        return label->text();
    }
    if (auto* edit = qobject_cast<const QLineEdit*>(widget)) {
        return edit->text();
    }
    if (auto* box = qobject_cast<const QPlainTextEdit*>(widget)) {
        return box->toPlainText();
    }
    if (auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        return button->text();
    }
    if (auto* group = qobject_cast<const QGroupBox*>(widget)) {
        return group->title();
    }
    if (auto* combo = qobject_cast<const QComboBox*>(widget)) {
        return combo->currentText();
    }
    return {};
}

// A message posted to a window from any thread, handled on the window's thread. Qt keeps it
// with the window's other posted events, and deletes it unhandled when the window goes first.
class CPostedMessage : public QEvent {
  public:
    CPostedMessage(UINT message, WPARAM wParam, LPARAM lParam)
        : QEvent(Type()), m_message(message), m_wParam(wParam), m_lParam(lParam) {}

    static QEvent::Type Type() {
        // The number is registered once, on first use; initialization of a local static is
        // thread-safe, so first posts from two threads still share one type.
        static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }

    const UINT m_message;
    const WPARAM m_wParam;
    const LPARAM m_lParam;
};

// Hands the posted messages of every window with an object to that object.
class CPostedMessageFilter : public QObject {
  public:
    static CPostedMessageFilter* Instance() {
        // One filter serves every attached widget and is never deleted, so it is still there for
        // widgets that are destroyed late.
        static auto* filter = new CPostedMessageFilter;
        return filter;
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        // Before anything of the event is read: it may have come from another thread.
        HappensAfter(event);
        if (event->type() != CPostedMessage::Type()) {
            return false;
        }
        auto* posted = static_cast<CPostedMessage*>(event);
        // The object is looked up on delivery, not when the message was posted. If the widget has
        // lost its object by then, the message is dropped, yet still counted as handled.
        if (CWnd* target = CWnd::FromHandle(static_cast<QWidget*>(watched))) {
            target->SendMessage(posted->m_message, posted->m_wParam, posted->m_lParam);
        }
        return true;
    }
};

}  // namespace

QString ControlObjectName(int id) {
    return QStringLiteral("ctl%1").arg(id);
}

int GetDlgCtrlID(const QWidget* widget) {
    if (widget == nullptr) {
        return 0;
    }
    const QString name = widget->objectName();
    // The reverse of ControlObjectName: "ctl12" gives 12. A name without the prefix or with
    // something other than a number after it gives 0, which cannot be told from a control numbered
    // 0.
    if (!name.startsWith(QLatin1String("ctl"))) {
        return 0;
    }
    bool ok = false;
    const int id = name.mid(3).toInt(&ok);
    return ok ? id : 0;
}

bool SetWindowPos(HWND widget, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    if (widget == nullptr) {
        return false;
    }
    // The SWP_NO flags switch steps off, so with flags 0 the widget is moved, resized and
    // restacked.
    if ((flags & SWP_NOMOVE) == 0) {
        widget->move(x, y);
    }
    if ((flags & SWP_NOSIZE) == 0) {
        widget->resize(cx, cy);
    }
    if ((flags & SWP_NOZORDER) == 0) {
        if (insertAfter == HWND_TOP) {
            widget->raise();
        } else {
            widget->stackUnder(insertAfter);
        }
    }
    if ((flags & SWP_SHOWWINDOW) != 0) {
        widget->show();
    }
    // Hiding comes last, so it wins when both the show and the hide flag are given.
    if ((flags & SWP_HIDEWINDOW) != 0) {
        widget->hide();
    }
    return true;
}

CWnd::CWnd() = default;

CWnd::~CWnd() {
    // Each timer's connection captures this object, so the timers must go before it does. They are
    // children of the widget and may already be gone with it; their pointers are then null, and
    // deleting null does nothing.
    for (auto& [id, timer] : m_timers) {
        delete timer.data();
    }
    // The property is cleared only while it still names this object, because another object may
    // have been attached to the same widget since.
    if (m_widget != nullptr && FromHandle(m_widget) == this) {
        m_widget->setProperty(kWindowObjectProperty, QVariant());
    }
}

bool CWnd::Attach(QWidget* widget) {
    if (widget == nullptr) {
        return false;
    }
    // The former widget is released first; otherwise its property would still lead to this object,
    // and two widgets would claim it.
    if (m_widget != nullptr && m_widget != widget) {
        Detach();
    }
    m_widget = widget;
    widget->setProperty(kWindowObjectProperty,
                        QVariant::fromValue(reinterpret_cast<quintptr>(this)));
    // Installing a filter that is already installed only moves it to the front, so attaching again
    // does not deliver posted messages twice. Detach leaves the filter in place.
    widget->installEventFilter(CPostedMessageFilter::Instance());
    // Called once the link stands in both directions, so an override can already use the widget
    // and be found from it.
    PreSubclassWindow();
    return true;
}

// Undoes the link and hands the widget back without deleting it; the result is null when there was
// none.
QWidget* CWnd::Detach() {
    QWidget* widget = m_widget.data();
    if (widget != nullptr && FromHandle(widget) == this) {
        widget->setProperty(kWindowObjectProperty, QVariant());
    }
    m_widget.clear();
    return widget;
}

CWnd* CWnd::FromHandle(const QWidget* widget) {
    if (widget == nullptr) {
        return nullptr;
    }
    const QVariant value = widget->property(kWindowObjectProperty);
    return value.isValid() ? reinterpret_cast<CWnd*>(value.value<quintptr>()) : nullptr;
}

void CWnd::PreSubclassWindow() {}

int CWnd::GetDlgCtrlID() const {
    return ::GetDlgCtrlID(m_widget);
}

QWidget* CWnd::GetDlgItem(int id) const {
    if (m_widget == nullptr) {
        return nullptr;
    }
    const QString name = ControlObjectName(id);
    // A remembered control is answered without a search. On a miss the whole tree below the widget
    // is noted and the memory asked again, so a number that does not exist costs a full walk at
    // each call.
    if (QWidget* item = FoundItem(id, name)) {
        return item;
    }
    NoteItems(*m_widget);
    return FoundItem(id, name);
}

QWidget* CWnd::FoundItem(int id, const QString& name) const {
    const auto found = m_foundItems.find(id);
    if (found == m_foundItems.end()) {
        return nullptr;
    }
    // A remembered control counts only while it exists, still has the name for its number and
    // still lies somewhere below this window; the loop climbs its parents to check the last.
    if (QWidget* item = found->second; item != nullptr && item->objectName() == name) {
        for (const QObject* above = item->parent(); above != nullptr; above = above->parent()) {
            if (above == m_widget) {
                return item;
            }
        }
    }
    // The outdated entry must go, since NoteItems does not overwrite entries; without this the
    // next walk could not enter the control that now has the number.
    m_foundItems.erase(found);
    return nullptr;
}

void CWnd::NoteItems(const QObject& parent) const {
    // In the order of a search by name (QObject::findChild): the children, then the
    // children's children; of two controls with one number, the first met is the one found.
    const QObjectList& children = parent.children();
    for (QObject* child : children) {
        if (!child->isWidgetType()) {
            continue;
        }
        const QString name = child->objectName();
        bool isNumber = false;
        const int id = name.startsWith(QLatin1String("ctl")) ? name.mid(3).toInt(&isNumber) : 0;
        // Only the name control `id` is given: "ctl012" is not control 12.
        if (isNumber && name == ControlObjectName(id)) {
            // The first control entered for a number keeps it. That also holds for entries from
            // earlier walks, which stay until FoundItem finds them outdated.
            m_foundItems.try_emplace(id, static_cast<QWidget*>(child));
        }
    }
    // This second pass goes through every child, including those that are not widgets or have no
    // number, since numbered controls may lie deeper.
    for (const QObject* child : children) {
        NoteItems(*child);
    }
}

CWnd* CWnd::GetParent() const {
    return m_widget != nullptr ? FromHandle(m_widget->parentWidget()) : nullptr;
}

CWnd* CWnd::GetOwner() const {
    return GetParent();
}

bool CWnd::ShowWindow(int nCmdShow) {
    if (m_widget == nullptr) {
        return false;
    }
    // The result is the visibility before the call, not whether the call succeeded. Qt counts a
    // widget as not visible while a parent is hidden.
    const bool wasVisible = m_widget->isVisible();
    if (!m_widget->isWindow()) {
        // A hidden control cannot take the focus, and says so to a screen reader.
        const QVariant shown = m_widget->property(kShownFocusPolicyProperty);
        // A valid property means that the control's focus policy is already put aside. Without
        // that test a second hide would save NoFocus over the real policy, and showing the control
        // could no longer bring it back.
        if (nCmdShow == SW_HIDE && !shown.isValid()) {
            m_widget->setProperty(kShownFocusPolicyProperty,
                                  static_cast<int>(m_widget->focusPolicy()));
            m_widget->setFocusPolicy(Qt::NoFocus);
        } else if (nCmdShow != SW_HIDE && shown.isValid()) {
            m_widget->setFocusPolicy(static_cast<Qt::FocusPolicy>(shown.toInt()));
            // Setting an invalid value removes the property, so the next hide saves the policy
            // afresh.
            m_widget->setProperty(kShownFocusPolicyProperty, QVariant());
        }
    }
    switch (nCmdShow) {
        case SW_HIDE:
            m_widget->hide();
            break;
        case SW_SHOWMINIMIZED:
        case SW_MINIMIZE:
            m_widget->showMinimized();
            break;
        case SW_SHOWMAXIMIZED:
            m_widget->showMaximized();
            break;
        case SW_RESTORE:
        case SW_SHOWNORMAL:
            if (m_widget->isWindow()) {
                m_widget->showNormal();
            } else {
                m_widget->show();
            }
            break;
        default:
            m_widget->show();
            break;
    }
    return wasVisible;
}

bool CWnd::EnableWindow(bool enable) {
    if (m_widget == nullptr) {
        return false;
    }
    // Returns the former state, true if it was disabled. A control also counts as disabled while a
    // parent of it is.
    const bool wasDisabled = !m_widget->isEnabled();
    m_widget->setEnabled(enable);
    return wasDisabled;
}

bool CWnd::IsWindowEnabled() const {
    return m_widget != nullptr && m_widget->isEnabled();
}

void CWnd::SetWidgetText(QWidget* widget, const std::string& bytes) {
    if (widget == nullptr) {
        return;
    }
    const QString text = CTextCodec::ToDisplay(bytes);
    QString shown = text;
    if (widget->isWindow()) {
        widget->setWindowTitle(text);
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        // A label without mnemonics shows and reads every "&" as written.
        const bool noPrefix = widget->property(kNoPrefixProperty).toBool();
        // A label with a buddy keeps its marks, because Qt itself turns them into the shortcut
        // that moves the focus there.
        if (label->buddy() == nullptr && !noPrefix) {
            shown = StripMnemonic(text);
        }
        label->setText(shown);
        if (widget->property(kAutoAccessibleNameProperty).toBool()) {
            // The accessible name loses the marks even when the label keeps them for its buddy, so
            // that a screen reader gets plain words.
            widget->setAccessibleName(noPrefix ? text : StripMnemonic(text));
        }
    } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        edit->setText(text);
        // Setting the text leaves the cursor at its end; back at the start, a text too long for
        // the field shows its beginning.
        edit->setCursorPosition(0);
    } else if (auto* box = qobject_cast<QPlainTextEdit*>(widget)) {
        // A multi-line box's lines end with "\r\n"; Qt's end with "\n".
        QString lines = text;
        lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        box->setPlainText(lines);
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        button->setText(text);
    } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
        group->setTitle(text);
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        // The whole item must match, case included. When none does, the index is -1 and the list
        // is left with no selection.
        combo->setCurrentIndex(
            combo->findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive));
        // No text is remembered for a list, since GetWidgetText takes the bytes from the list's
        // model.
        return;
    } else {
        return;
    }
    // One property for both: each one set costs a search of the widget's properties by name.
    widget->setProperty(
        kTextMemoryProperty,
        QVariantList{ShownText(widget),
                     QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()))});
}

std::string CWnd::GetWidgetText(const QWidget* widget) {
    if (widget == nullptr) {
        return {};
    }
    if (auto* combo = qobject_cast<const QComboBox*>(widget);
        combo != nullptr && !widget->isWindow()) {
        // A list's text is its selected item's, as it was added.
        if (auto* model = qobject_cast<CComboBoxModel*>(combo->model())) {
            model->Flush();
            const std::string* item = model->Text(combo->currentIndex());
            return item != nullptr ? *item : std::string();
        }
    }
    const QString shown = ShownText(widget);
    const QVariantList remembered = widget->property(kTextMemoryProperty).toList();
    // The remembered bytes hold only while the widget shows what it showed right after they were
    // set. For example, the single byte E9 shows as "é" and reads back as E9; once edited to "éa",
    // the text reads back as UTF-8, C3 A9 61. The size test covers a widget whose text was never
    // set here.
    if (remembered.size() == 2 && remembered[0].toString() == shown) {
        const QByteArray bytes = remembered[1].toByteArray();
        return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
    }
    if (qobject_cast<const QPlainTextEdit*>(widget) != nullptr) {
        // Turns the line ends back, as SetWidgetText does the other way, so an edited text has
        // "\r\n" again.
        QString lines = shown;
        lines.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
        return CTextCodec::FromDisplay(lines);
    }
    return CTextCodec::FromDisplay(shown);
}

void CWnd::SetWindowText(const std::string& bytes) {
    SetWidgetText(m_widget, bytes);
}

std::string CWnd::GetWindowText() const {
    return GetWidgetText(m_widget);
}

std::string CWnd::GetDlgItemText(int id) const {
    return GetWidgetText(GetDlgItem(id));
}

void CWnd::GetWindowRect(QRect& rect) const {
    if (m_widget == nullptr) {
        rect = QRect();
    } else if (m_widget->isWindow()) {
        // A window's rectangle includes its frame and title bar; a control's, below, is its own
        // area moved to screen coordinates.
        rect = m_widget->frameGeometry();
    } else {
        rect = QRect(m_widget->mapToGlobal(QPoint(0, 0)), m_widget->size());
    }
}

void CWnd::GetClientRect(QRect& rect) const {
    rect = m_widget != nullptr ? QRect(QPoint(0, 0), m_widget->size()) : QRect();
}

void CWnd::ScreenToClient(QRect& rect) const {
    if (m_widget != nullptr) {
        // Only the corner is converted; the size stays, and without a widget the rectangle is left
        // as it was.
        rect.moveTopLeft(m_widget->mapFromGlobal(rect.topLeft()));
    }
}

void CWnd::MoveWindow(const QRect& rect, bool repaint) {
    if (m_widget == nullptr) {
        return;
    }
    if (m_widget->isWindow()) {
        // For a window, `rect` is the outer size while Qt resizes the inside, so the frame is
        // taken off: 400 by 300 with a frame of 8 by 31 leaves 392 by 269. A result below zero
        // becomes zero.
        const QSize frame = m_widget->frameGeometry().size() - m_widget->geometry().size();
        const QSize client = (rect.size() - frame).expandedTo(QSize(0, 0));
        // Equal limits mark a window of fixed size. A plain resize would be held to the old
        // limits, so both limits are moved to the new size, and the window stays fixed.
        const bool fixed = m_widget->minimumSize() == m_widget->maximumSize();
        // Moving a window that has not been placed yet would pin it where it is; move only
        // when the position really changes.
        if (rect.topLeft() != m_widget->frameGeometry().topLeft()) {
            m_widget->move(rect.topLeft());
        }
        if (fixed) {
            m_widget->setFixedSize(client);
        } else {
            m_widget->resize(client);
        }
    } else {
        m_widget->setGeometry(rect);
    }
    if (repaint) {
        m_widget->update();
    }
}

void CWnd::MoveWindow(int x, int y, int width, int height, bool repaint) {
    MoveWindow(QRect(x, y, width, height), repaint);
}

void CWnd::CenterWindow(CWnd* alternateOwner) {
    if (m_widget == nullptr) {
        return;
    }
    // A given owner goes before the parent's object; when neither has a widget, the screen's
    // available area serves instead.
    CWnd* owner = alternateOwner != nullptr ? alternateOwner : GetOwner();
    QRect area;
    if (owner != nullptr && owner->GetSafeHwnd() != nullptr) {
        owner->GetWindowRect(area);
    } else if (QScreen* screen = m_widget->screen(); screen != nullptr) {
        area = screen->availableGeometry();
    }
    QRect rect;
    GetWindowRect(rect);
    // In an area of 1000 by 800 at (0, 0), whose centre Qt gives as (499, 399), a window of 200 by
    // 100 gets its corner at (400, 350).
    rect.moveCenter(area.center());
    if (m_widget->isWindow()) {
        m_widget->move(rect.topLeft());
    } else if (QWidget* parent = m_widget->parentWidget()) {
        // The rectangle is in screen coordinates, but a child is moved in its parent's, so the
        // corner is converted first.
        m_widget->move(parent->mapFromGlobal(rect.topLeft()));
    }
}

void CWnd::PlaceBeside(CWnd& other) {
    QWidget* otherWidget = other.GetSafeHwnd();
    const QScreen* screen = otherWidget != nullptr ? otherWidget->screen() : nullptr;
    // A place beside the other needs a top-level window here and a screen there; otherwise this
    // one is centred.
    if (m_widget == nullptr || !m_widget->isWindow() || screen == nullptr) {
        CenterWindow(&other);
        return;
    }
    QRect beside;
    other.GetWindowRect(beside);
    QRect own;
    GetWindowRect(own);
    const QRect room = screen->availableGeometry();
    const auto rectOf = [](const QRect& r) {
        return CWindowPlacement::Rect{r.x(), r.y(), r.width(), r.height()};
    };
    const CWindowPlacement::Rect place =
        CWindowPlacement::Beside(rectOf(beside), own.width(), own.height(), rectOf(room));
    // The size measured above includes the frame, and MoveWindow takes the frame off again, so the
    // window keeps its size. With `other` at (100, 100), 600 by 400, and room of 1920 by 1040 from
    // (0, 0), a window of 300 by 200 goes to (708, 100).
    MoveWindow(QRect(place.x, place.y, place.width, place.height), false);
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // Runs the handler at once, on the calling thread, and returns its result; PostMessage only
    // queues the message.
    return WindowProc(message, wParam, lParam);
}

bool CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    QWidget* widget = m_widget.data();
    if (widget == nullptr) {
        return false;
    }
    auto* posted = new CPostedMessage(message, wParam, lParam);
    // Qt's queue orders the hand-over, out of the thread sanitizer's sight.
    HappensBefore(posted);
    // Qt owns the event from here on and may already have handled and deleted it, so nothing may
    // touch it afterwards. That is why the mark for the thread sanitizer is set before. True means
    // queued, not handled.
    QCoreApplication::postEvent(widget, posted);
    return true;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result)) {
        result = DefWindowProc(message, wParam, lParam);
    }
    return result;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SYSCOMMAND:
            // The qualified name runs this class's version even if a derived class has its own.
            CWnd::OnSysCommand(static_cast<UINT>(wParam), lParam);
            break;
        case WM_CLOSE:
            OnClose();
            break;
        default:
            break;
    }
    return 0;
}

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapse, void*) {
    if (m_widget == nullptr) {
        return 0;
    }
    QPointer<QTimer>& timer = m_timers[id];
    // Setting a timer that already runs keeps the QTimer and restarts it with the new interval.
    // The pointer is null for a new number, and also when the timer was destroyed with an earlier
    // widget.
    if (timer == nullptr) {
        timer = new QTimer(m_widget);
        QObject::connect(timer, &QTimer::timeout, m_widget,
                         [this, id]() { SendMessage(WM_TIMER, id, 0); });
    }
    timer->start(static_cast<int>(elapse));
    return id;
}

bool CWnd::KillTimer(UINT_PTR id) {
    const auto it = m_timers.find(id);
    if (it == m_timers.end()) {
        return false;
    }
    // Deleting the timer stops it and ends its connection. The result is false for a number that
    // was never set or is already removed.
    delete it->second.data();
    m_timers.erase(it);
    return true;
}

void CWnd::OnTimer(UINT_PTR) {}

void CWnd::OnSysCommand(UINT nID, LPARAM) {
    if (m_widget == nullptr) {
        return;
    }
    // Minimizing, moving and the like act on the top-level window, even when this object belongs
    // to a control inside it.
    QWidget* window = m_widget->window();
    const Qt::WindowFlags flags = window->windowFlags();
    // The low four bits are not part of the command: 0xF012 is treated as 0xF010.
    switch (nID & 0xFFF0) {
        case SC_CLOSE:
            // Closing goes through the message, so a handler of WM_CLOSE can decide; unhandled, it
            // ends in OnClose.
            SendMessage(WM_CLOSE);
            break;
        case SC_MINIMIZE:
            if (flags.testFlag(Qt::WindowMinimizeButtonHint)) {
                window->showMinimized();
            }
            break;
        case SC_MAXIMIZE:
            if (flags.testFlag(Qt::WindowMaximizeButtonHint)) {
                window->showMaximized();
            }
            break;
        case SC_RESTORE:
            window->showNormal();
            break;
        case SC_MOVE:
            // Qt has no window handle until the native window is created; before that there is
            // nothing to drag.
            if (QWindow* handle = window->windowHandle()) {
                handle->startSystemMove();
            }
            break;
        case SC_SIZE:
            // Equal limits mean a fixed size, so no resize is started; otherwise the bottom right
            // corner follows the pointer.
            if (window->minimumSize() != window->maximumSize()) {
                if (QWindow* handle = window->windowHandle()) {
                    handle->startSystemResize(Qt::RightEdge | Qt::BottomEdge);
                }
            }
            break;
        default:
            break;
    }
}

void CWnd::OnDestroy() {}

void CWnd::OnClose() {
    // Closing only hides a top-level window: widget and object stay linked, and it can be shown
    // again. For a control nothing happens.
    if (m_widget != nullptr && m_widget->isWindow()) {
        m_widget->hide();
    }
}
