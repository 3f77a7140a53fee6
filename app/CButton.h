#pragma once

#include "app/CWnd.h"

class QAbstractButton;

constexpr int BST_UNCHECKED = 0;
constexpr int BST_CHECKED = 1;

// A push button or check box (a QAbstractButton).
class CButton : public CWnd {
    DECLARE_DYNAMIC(CButton)

  public:
    CButton();
    ~CButton() override;

    QAbstractButton* Button() const;
    int GetCheck() const;
    void SetCheck(int check);
    // Clicks the button as the user would, which sends its BN_CLICKED to the owner.
    void Click();
};
