#pragma once

#include "app/CWnd.h"

class QLineEdit;

// A single-line edit box (a QLineEdit).
class CEdit : public CWnd {
    DECLARE_DYNAMIC(CEdit)

  public:
    CEdit();
    ~CEdit() override;

    QLineEdit* LineEdit() const;
    // Selects characters [start, end); (0, -1) selects everything, (-1, ...) nothing.
    void SetSel(int start, int end);
};
