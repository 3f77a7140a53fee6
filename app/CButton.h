#pragma once

#include "app/CWnd.h"

// A push button or check box (a QAbstractButton).
class CButton : public CWnd {
    DECLARE_DYNAMIC(CButton)

  public:
    CButton();
    ~CButton() override;
};
