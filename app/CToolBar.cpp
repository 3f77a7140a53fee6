#include "app/CToolBar.h"

#include <QAction>
#include <QEvent>
#include <QHelpEvent>
#include <QKeySequence>
#include <QToolBar>
#include <QToolTip>
#include <cstring>

#include "app/AcceleratorResource.h"
#include "app/CIconLoader.h"
#include "app/CTextCodec.h"
#include "app/ToolBarResource.h"
#include "app/WidgetProperties.h"

IMPLEMENT_DYNAMIC(CToolBar, CWnd)

namespace {
// A tip is cut to what the owner's answer holds, its terminator aside.
constexpr qsizetype kTipChars = sizeof(TOOLTIPTEXTA::szText) - 1;

// The key of command `id` in `keys`; none when the table has no entry for it.
QKeySequence KeyOf(const AcceleratorResource* keys, UINT id) {
    if (keys != nullptr) {
        for (const AcceleratorEntry& entry : keys->entries) {
            if (entry.command == id) {
                return QKeySequence(QString::fromLatin1(entry.key), QKeySequence::PortableText);
            }
        }
    }
    return {};
}

// `tip` followed by " (" and `key` as the desktop writes it and ")"; the key stays whole, a
// name too long for both gives way. `tip` alone when it or the key is empty.
QString TipWithKey(const QString& tip, const QKeySequence& key) {
    if (tip.isEmpty() || key.isEmpty()) {
        return tip;
    }
    const QString shown = QStringLiteral(" (") + key.toString(QKeySequence::NativeText) + u')';
    return tip.left(std::max<qsizetype>(0, kTipChars - shown.size())) + shown;
}
}  // namespace

// Turns the tool buttons' tooltip events into requests to the owner.
class CToolBar::ToolTipFilter : public QObject {
  public:
    ToolTipFilter(const CToolBar& toolBar, QObject* parent) : QObject(parent), m_toolBar(toolBar) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ToolTip) {
            return false;
        }
        auto* tool = qobject_cast<QWidget*>(watched);
        if (tool == nullptr) {
            return false;
        }
        const UINT id = tool->property(kCommandProperty).toUInt();
        m_toolBar.ShowToolTip(tool, id, static_cast<QHelpEvent*>(event)->globalPos());
        return true;
    }

  private:
    const CToolBar& m_toolBar;
};

CToolBar::CToolBar() = default;

CToolBar::~CToolBar() {
    // The widget may outlive this object: it must no longer call back into it.
    if (QToolBar* bar = ToolBar()) {
        for (QAction* action : bar->actions()) {
            QObject::disconnect(action, nullptr, bar, nullptr);
        }
        delete m_filter.data();
    }
}

QToolBar* CToolBar::ToolBar() const {
    return qobject_cast<QToolBar*>(GetSafeHwnd());
}

bool CToolBar::CreateEx(CWnd* parent, DWORD ctrlStyle, DWORD style, QRect borders, UINT id) {
    if (parent == nullptr || parent->GetSafeHwnd() == nullptr) {
        return false;
    }
    delete ToolBar();
    auto* bar = new QToolBar(parent->GetSafeHwnd());
    bar->setObjectName(ControlObjectName(static_cast<int>(id)));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setFocusPolicy(Qt::NoFocus);
    // QRect() and QRect(0, 0, 0, 0) both mean no extra borders.
    bar->setContentsMargins(std::max(0, borders.left()), std::max(0, borders.top()),
                            std::max(0, borders.right()), std::max(0, borders.bottom()));
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    bar->setAccessibleName(QStringLiteral("Toolbar"));
    Q_UNUSED(ctrlStyle);  // Qt's tool buttons are flat already.
    m_pOwner = parent;
    m_style = style;
    m_ctrl.SetToolBar(bar);
    m_filter = new ToolTipFilter(*this, bar);
    Attach(bar);
    bar->setVisible((style & WS_VISIBLE) != 0);
    return true;
}

bool CToolBar::LoadToolBar(UINT resourceId) {
    QToolBar* bar = ToolBar();
    const ToolBarResource* resource = FindToolBarResource(resourceId);
    if (bar == nullptr || resource == nullptr) {
        return false;
    }
    const AcceleratorResource* keys = FindAcceleratorResource(resourceId);
    bar->clear();
    bar->setIconSize(QSize(resource->buttonWidth, resource->buttonHeight));
    for (const UINT id : resource->items) {
        QAction* action = nullptr;
        if (id == 0) {
            action = bar->addSeparator();
        } else {
            action = bar->addAction(CIconLoader::LoadToolBarImage(id), QString());
            action->setProperty(kCommandProperty, id);
            const QString name = CTextCodec::ToDisplay(RequestToolTipText(id));
            action->setText(name);
            // The key works anywhere in the bar's window while it is enabled and active; the
            // button's tooltip property, which no one shows, describes it to screen readers.
            action->setShortcut(KeyOf(keys, id));
            action->setToolTip(TipWithKey(name, action->shortcut()));
            QObject::connect(action, &QAction::triggered, bar, [this, action, id]() {
                // A check button's command comes from its toggle, which every way of pressing
                // it makes, a click or a key as much as an assistive technology's toggle.
                if (!action->isCheckable()) {
                    SendCommand(id);
                }
            });
            QObject::connect(action, &QAction::toggled, bar, [this, action, id](bool checked) {
                // The pressed state belongs to CheckButton, not to the toggle: a toggle by the
                // user is undone and its command left to decide. CheckButton's own is no toggle.
                const bool given = action->property(kCheckedProperty).toBool();
                if (checked != given) {
                    action->setChecked(given);
                    SendCommand(id);
                }
            });
        }
        if (QWidget* tool = bar->widgetForAction(action)) {
            tool->setProperty(kCommandProperty, id);
            tool->installEventFilter(m_filter);
            if (id != 0) {
                tool->setAccessibleName(action->text());
            }
        }
    }
    return true;
}

void CToolBar::SendCommand(UINT id) const {
    if (m_pOwner != nullptr) {
        m_pOwner->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
    }
}

std::string CToolBar::RequestToolTipText(UINT id) const {
    if (m_pOwner == nullptr || (m_style & CBRS_TOOLTIPS) == 0) {
        return {};
    }
    TOOLTIPTEXTA request{};
    request.hdr.hwndFrom = nullptr;
    request.hdr.idFrom = id;
    request.hdr.code = TTN_NEEDTEXTA;
    request.lpszText = request.szText;
    request.uFlags = 0;
    LRESULT result = 0;
    if (!m_pOwner->OnWndMsg(WM_NOTIFY, id, reinterpret_cast<LPARAM>(&request), &result)) {
        return {};
    }
    if (request.lpszText == nullptr || request.lpszText == request.szText) {
        return std::string(request.szText, strnlen(request.szText, sizeof(request.szText)));
    }
    return std::string(request.lpszText);
}

QString CToolBar::ShownToolTip(UINT id) const {
    const QAction* action = m_ctrl.Action(id);
    return TipWithKey(CTextCodec::ToDisplay(RequestToolTipText(id)),
                      action != nullptr ? action->shortcut() : QKeySequence());
}

void CToolBar::ShowToolTip(QWidget* tool, UINT id, const QPoint& globalPos) const {
    const QString text = ShownToolTip(id);
    if (text.isEmpty()) {
        QToolTip::hideText();
        return;
    }
    QToolTip::showText(globalPos, text, tool);
}
