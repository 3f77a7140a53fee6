/*
 * Finds a toolbar's actions by the command number stored on them as a property, and reads or sets
 * their pressed state. Lookups by number go through Action(), a linear search in the bar's own
 * order. The bar is held by a guarded pointer, so once the widget is gone the queries answer as if
 * it had no buttons.
 */
#include "app/CToolBarCtrl.h"

#include <QAction>
#include <QToolBar>

#include "app/WidgetProperties.h"

CToolBarCtrl::CToolBarCtrl() = default;

void CToolBarCtrl::SetToolBar(QToolBar* bar) {
    m_bar = bar;
}

CToolBarCtrl::~CToolBarCtrl() = default;

QAction* CToolBarCtrl::Action(UINT id) const {
    // Zero is what GetButtonID() reports for a separator, so it is not accepted as a button's
    // number.
    if (m_bar == nullptr || id == 0) {
        return nullptr;
    }
    const QList<QAction*> actions = m_bar->actions();
    for (QAction* action : actions) {
        if (!action->isSeparator() && action->property(kCommandProperty).toUInt() == id) {
            return action;
        }
    }
    return nullptr;
}

bool CToolBarCtrl::CheckButton(UINT id, bool check) {
    QAction* action = Action(id);
    if (action == nullptr) {
        return false;
    }
    // The state first: the toolbar then tells this change from a toggle by the user.
    action->setProperty(kCheckedProperty, check);
    // The first call turns a plain button into a check button for good, even with `check` false;
    // from then on the toolbar sends its command from the toggle instead of the press.
    action->setCheckable(true);
    action->setChecked(check);
    return true;
}

bool CToolBarCtrl::IsButtonChecked(UINT id) const {
    const QAction* action = Action(id);
    return action != nullptr && action->isChecked();
}

bool CToolBarCtrl::IsButtonEnabled(UINT id) const {
    const QAction* action = Action(id);
    return action != nullptr && action->isEnabled();
}

int CToolBarCtrl::GetButtonCount() const {
    return m_bar != nullptr ? static_cast<int>(m_bar->actions().size()) : 0;
}

int CToolBarCtrl::GetButtonID(int index) const {
    if (m_bar == nullptr || index < 0 || index >= GetButtonCount()) {
        return -1;
    }
    const QAction* action = m_bar->actions()[index];
    return action->isSeparator() ? 0
                                 : static_cast<int>(action->property(kCommandProperty).toUInt());
}

QWidget* CToolBarCtrl::GetButtonWidget(UINT id) const {
    QAction* action = Action(id);
    return action != nullptr ? m_bar->widgetForAction(action) : nullptr;
}
