/*
 * Offers list operations by index over a QComboBox and its CComboBoxModel. Each call looks both up
 * again from the window handle, so nothing is cached here. Item texts and attached pointers go
 * through the model, while the selection is kept by the widget. Without a list the calls do
 * nothing and report an error, null or zero.
 */
#include "app/CComboBox.h"

#include <QComboBox>

#include "app/CComboBoxModel.h"

IMPLEMENT_DYNAMIC(CComboBox, CWnd)

CComboBox::CComboBox() = default;

CComboBox::~CComboBox() = default;

// Null when no window is attached or when it is not a QComboBox.
QComboBox* CComboBox::ComboBox() const {
    return qobject_cast<QComboBox*>(GetSafeHwnd());
}

CComboBoxModel* CComboBox::Model() const {
    return CComboBoxModel::Of(ComboBox());
}

void CComboBox::PreSubclassWindow() {
    CWnd::PreSubclassWindow();
    // Asks for the model as soon as the window is attached; the result is not needed here.
    Model();
}

void CComboBox::ResetContent() {
    if (CComboBoxModel* model = Model()) {
        model->Clear();
    }
}

int CComboBox::AddString(const std::string& bytes) {
    CComboBoxModel* model = Model();
    return model != nullptr ? model->Add(bytes) : CB_ERR;
}

int CComboBox::AddStrings(std::vector<std::string> texts, const std::vector<void*>& data) {
    CComboBoxModel* model = Model();
    if (model == nullptr) {
        return CB_ERR;
    }
    // The list was taken by value and is moved on, so a caller that moves its own in avoids a
    // copy.
    model->AddMany(std::move(texts), data);
    return model->Count();
}

int CComboBox::InsertString(int index, const std::string& bytes) {
    CComboBoxModel* model = Model();
    return model != nullptr ? model->Insert(index, bytes) : CB_ERR;
}

int CComboBox::DeleteString(int index) {
    CComboBoxModel* model = Model();
    // Removing the last item gives 0, which is success; only CB_ERR means failure.
    return model != nullptr && model->Remove(index) ? model->Count() : CB_ERR;
}

int CComboBox::GetCount() const {
    const CComboBoxModel* model = Model();
    // Zero rather than CB_ERR, so a loop over the items simply does not run.
    return model != nullptr ? model->Count() : 0;
}

int CComboBox::GetCurSel() const {
    CComboBoxModel* model = Model();
    if (model == nullptr) {
        return CB_ERR;
    }
    // The flush must come before the widget's index is read; SetCurSel keeps the same order.
    model->Flush();
    const int index = ComboBox()->currentIndex();
    return index >= 0 ? index : CB_ERR;
}

int CComboBox::SetCurSel(int index) {
    CComboBoxModel* model = Model();
    if (model == nullptr) {
        return CB_ERR;
    }
    model->Flush();
    // In a list of three, index 3 clears the selection just as -1 does. CB_ERR is therefore also
    // the normal answer to a deliberate clear.
    if (index < 0 || index >= model->Count()) {
        ComboBox()->setCurrentIndex(-1);
        return CB_ERR;
    }
    ComboBox()->setCurrentIndex(index);
    return index;
}

int CComboBox::GetLBText(int index, std::string& text) const {
    CComboBoxModel* model = Model();
    const std::string* item = model != nullptr ? model->Text(index) : nullptr;
    if (item == nullptr) {
        return CB_ERR;
    }
    // Reached only for a valid index, which leaves `text` unchanged otherwise. The length counts
    // bytes, and 0 means an empty item.
    text = *item;
    return static_cast<int>(text.size());
}

int CComboBox::GetLBTextLen(int index) const {
    CComboBoxModel* model = Model();
    const std::string* item = model != nullptr ? model->Text(index) : nullptr;
    return item != nullptr ? static_cast<int>(item->size()) : CB_ERR;
}

int CComboBox::SetItemDataPtr(int index, void* data) {
    CComboBoxModel* model = Model();
    // Success is 0, not the index or the pointer.
    return model != nullptr && model->SetData(index, data) ? 0 : CB_ERR;
}

void* CComboBox::GetItemDataPtr(int index) const {
    CComboBoxModel* model = Model();
    // Null can mean a bad index or an item whose attached pointer is null.
    return model != nullptr ? model->Data(index) : nullptr;
}

int CComboBox::SetItemData(int index, std::uintptr_t data) {
    return SetItemDataPtr(index, reinterpret_cast<void*>(data));
}

// A bad index gives 0 here, not CB_ERR, so it looks the same as an attached zero.
std::uintptr_t CComboBox::GetItemData(int index) const {
    return reinterpret_cast<std::uintptr_t>(GetItemDataPtr(index));
}

int CComboBox::FindStringExact(int startAfter, const std::string& bytes) const {
    CComboBoxModel* model = Model();
    return model != nullptr ? model->FindExact(startAfter, bytes) : CB_ERR;
}
