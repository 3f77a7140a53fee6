/*
 * Drives the attached QListWidget, looked up anew by each method, so calls without one return an
 * error value or do nothing. Each item carries its display text and, under one data role, the
 * caller's pointer as an integer. The list owns its items but not what those pointers refer to.
 */
#include "app/CListBox.h"

#include <QListWidget>

#include "app/CTextCodec.h"

namespace {

constexpr int kDataRole = Qt::UserRole;

}  // namespace

IMPLEMENT_DYNAMIC(CListBox, CWnd)

CListBox::CListBox() = default;

CListBox::~CListBox() = default;

QListWidget* CListBox::ListWidget() const {
    return qobject_cast<QListWidget*>(GetSafeHwnd());
}

void CListBox::ResetContent() {
    if (QListWidget* list = ListWidget()) {
        list->clear();
    }
}

int CListBox::AddString(const std::string& bytes, void* data) {
    QListWidget* list = ListWidget();
    if (list == nullptr) {
        return LB_ERR;
    }
    // The item is complete before the list takes it, so adding it is the only change shown.
    auto* item = new QListWidgetItem(CTextCodec::ToDisplay(bytes));
    // The pointer travels as a quintptr, and GetItemDataPtr must read that same type back.
    item->setData(kDataRole, QVariant::fromValue(reinterpret_cast<quintptr>(data)));
    list->addItem(item);
    return list->count() - 1;
}

int CListBox::GetCount() const {
    const QListWidget* list = ListWidget();
    return list != nullptr ? list->count() : 0;
}

int CListBox::GetCurSel() const {
    const QListWidget* list = ListWidget();
    if (list == nullptr) {
        return LB_ERR;
    }
    const QListWidgetItem* current = list->currentItem();
    // Qt can keep a current item that is not selected, so both are checked.
    return current != nullptr && current->isSelected() ? list->row(current) : LB_ERR;
}

int CListBox::SetCurSel(int index) {
    QListWidget* list = ListWidget();
    if (list == nullptr) {
        return LB_ERR;
    }
    if (index < 0 || index >= list->count()) {
        // Row -1 drops the current item, and clearSelection removes any highlight left.
        list->setCurrentRow(-1);
        list->clearSelection();
        return LB_ERR;
    }
    list->setCurrentRow(index);
    list->scrollToItem(list->item(index));
    return index;
}

void* CListBox::GetItemDataPtr(int index) const {
    const QListWidget* list = ListWidget();
    // QListWidget gives null for an index out of range, which covers negative ones too.
    const QListWidgetItem* item = list != nullptr ? list->item(index) : nullptr;
    return item != nullptr ? reinterpret_cast<void*>(item->data(kDataRole).value<quintptr>())
                           : nullptr;
}
