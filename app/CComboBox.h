#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/CWnd.h"

class CComboBoxModel;
class QComboBox;

// A drop-down list (a QComboBox over a CComboBoxModel). Texts are bytes. A list made with
// CBS_SORT keeps its items sorted, ignoring case (equal texts in the order they were added).
// Nothing is selected after ResetContent or when items are added to an empty list; SetCurSel
// changes the selection without a CBN_SELCHANGE, which only a choice of the user sends.
class CComboBox : public CWnd {
    DECLARE_DYNAMIC(CComboBox)

  public:
    CComboBox();
    ~CComboBox() override;

    QComboBox* ComboBox() const;

    void ResetContent();
    // Gives the index the item got (its sorted place in a sorted list), CB_ERR without a list.
    int AddString(const std::string& bytes);
    // Adds every text as AddString would one by one, attaching data[i] (when `data` is not
    // empty) to the i-th, without giving each item's index; quicker for many items. Gives the
    // number of items, or CB_ERR without a list.
    int AddStrings(std::vector<std::string> texts, const std::vector<void*>& data = {});
    // Inserts without sorting; index -1 appends. Gives the index, or CB_ERR.
    int InsertString(int index, const std::string& bytes);
    // Gives the number of items left, or CB_ERR.
    int DeleteString(int index);
    int GetCount() const;
    // The selected index, CB_ERR when nothing is selected.
    int GetCurSel() const;
    // Selects item `index` and gives it; -1 or an index out of range clears the selection
    // and gives CB_ERR.
    int SetCurSel(int index);
    // The item's text and its length, or CB_ERR (`text` unchanged) for a bad index.
    int GetLBText(int index, std::string& text) const;
    int GetLBTextLen(int index) const;
    // The item's attached pointer; CB_ERR for a bad index.
    int SetItemDataPtr(int index, void* data);
    // The item's attached pointer; null for a bad index.
    void* GetItemDataPtr(int index) const;
    int SetItemData(int index, std::uintptr_t data);
    std::uintptr_t GetItemData(int index) const;
    // The first item after `startAfter` (-1: from the top) with exactly this text, ignoring
    // case; CB_ERR when none.
    int FindStringExact(int startAfter, const std::string& bytes) const;

  protected:
    void PreSubclassWindow() override;

  private:
    CComboBoxModel* Model() const;
};
