/*
 * Builds a QMenu whose actions carry their command number and original text bytes as properties.
 * Lookups by number or position go through Find, and the other methods act on the action it
 * returns. A choice, whether by the user or through Choose, arrives as the menu's triggered signal
 * and ends in the stored handler.
 */
#include "app/CMenu.h"

#include <QAction>
#include <QMenu>

#include "app/CTextCodec.h"
#include "app/WidgetProperties.h"

namespace {

// Separators carry no number and count as 0.
UINT ActionId(const QAction* action) {
    return action->isSeparator() ? 0 : action->property(kMenuCommandProperty).toUInt();
}
}  // namespace

CMenu::CMenu() : m_menu(new QMenu()) {
    // The lambda holds `this`; the destructor deletes the menu, and the connection with it, so it
    // cannot run afterwards.
    QObject::connect(m_menu, &QMenu::triggered, m_menu, [this](QAction* action) {
        if (m_handler && !action->isSeparator()) {
            m_handler(ActionId(action));
        }
    });
}

CMenu::~CMenu() {
    // The menu has no parent to delete it. If it is already gone, the QPointer is null and this
    // does nothing.
    delete m_menu.data();
}

QMenu* CMenu::Menu() const {
    return m_menu.data();
}

void CMenu::SetCommandHandler(std::function<void(UINT)> handler) {
    m_handler = std::move(handler);
}

bool CMenu::AppendMenu(UINT flags, UINT_PTR id, const std::string& text) {
    if (m_menu == nullptr) {
        return false;
    }
    if ((flags & MF_SEPARATOR) != 0) {
        m_menu->addSeparator();
        return true;
    }
    if (text.empty()) {
        return false;
    }
    QAction* action = m_menu->addAction(CTextCodec::ToDisplay(text));
    action->setProperty(kMenuCommandProperty, static_cast<uint>(id));
    // The bytes are kept beside the converted display text so that GetMenuString returns exactly
    // what was passed in.
    action->setProperty(kMenuTextBytesProperty,
                        QByteArray(text.data(), static_cast<qsizetype>(text.size())));
    action->setEnabled((flags & (MF_GRAYED | MF_DISABLED)) == 0);
    if ((flags & MF_CHECKED) != 0) {
        action->setCheckable(true);
        action->setChecked(true);
    }
    return true;
}

QAction* CMenu::Find(UINT item, UINT flags) const {
    if (m_menu == nullptr) {
        return nullptr;
    }
    const QList<QAction*> actions = m_menu->actions();
    // Positions count separators: in entry, separator, entry, the last is position 2.
    if ((flags & MF_BYPOSITION) != 0) {
        return item < static_cast<UINT>(actions.size()) ? actions[static_cast<qsizetype>(item)]
                                                        : nullptr;
    }
    for (QAction* action : actions) {
        // Without the separator test, a search for number 0 would find a separator.
        if (!action->isSeparator() && ActionId(action) == item) {
            return action;
        }
    }
    return nullptr;
}

int CMenu::EnableMenuItem(UINT item, UINT flags) {
    QAction* action = Find(item, flags);
    if (action == nullptr) {
        return -1;
    }
    // The old state is read before the change; a disabled entry reports MF_GRAYED, even if
    // MF_DISABLED was used.
    const int previous =
        action->isEnabled() ? static_cast<int>(MF_ENABLED) : static_cast<int>(MF_GRAYED);
    action->setEnabled((flags & (MF_GRAYED | MF_DISABLED)) == 0);
    return previous;
}

int CMenu::GetMenuItemCount() const {
    return m_menu != nullptr ? static_cast<int>(m_menu->actions().size()) : -1;
}

UINT CMenu::GetMenuItemID(int position) const {
    if (position < 0) {
        return static_cast<UINT>(-1);
    }
    const QAction* action = Find(static_cast<UINT>(position), MF_BYPOSITION);
    return action != nullptr ? ActionId(action) : static_cast<UINT>(-1);
}

int CMenu::GetMenuString(UINT item, std::string& text, UINT flags) const {
    const QAction* action = Find(item, flags);
    if (action == nullptr || action->isSeparator()) {
        text.clear();
        return 0;
    }
    const QByteArray bytes = action->property(kMenuTextBytesProperty).toByteArray();
    text.assign(bytes.constData(), static_cast<size_t>(bytes.size()));
    return static_cast<int>(text.size());
}

void CMenu::TrackPopupMenu(const QPoint& screenPos) {
    if (m_menu != nullptr) {
        // popup returns at once, so the choice reaches the handler later, from the event loop.
        m_menu->popup(screenPos);
    }
}

bool CMenu::Choose(UINT id) {
    QAction* action = Find(id, MF_BYCOMMAND);
    // Triggering a disabled action would do nothing, so it is reported as false here.
    if (action == nullptr || !action->isEnabled()) {
        return false;
    }
    action->trigger();
    return true;
}
