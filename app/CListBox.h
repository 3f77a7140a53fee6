#pragma once

#include <string>

#include "app/CWnd.h"

class QListWidget;

// A list box (a QListWidget) that keeps its items in the order they are added. Texts are bytes.
// One item at most is selected; ResetContent leaves none selected and SetCurSel selects without
// a notification.
class CListBox : public CWnd {
    DECLARE_DYNAMIC(CListBox)

  public:
    CListBox();
    ~CListBox() override;

    QListWidget* ListWidget() const;

    void ResetContent();
    // Appends an item with the data attached; gives its index, LB_ERR without a list.
    int AddString(const std::string& bytes, void* data = nullptr);
    int GetCount() const;
    // The selected index, LB_ERR when nothing is selected.
    int GetCurSel() const;
    // Selects item `index` (and scrolls to it) and gives it; -1 or an index out of range clears
    // the selection and gives LB_ERR.
    int SetCurSel(int index);
    // The item's attached pointer; null for a bad index.
    void* GetItemDataPtr(int index) const;
};
