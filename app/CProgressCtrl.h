#pragma once

#include "app/CWnd.h"

class QProgressBar;

// A progress bar (a QProgressBar); its range starts as 0 to 100.
class CProgressCtrl : public CWnd {
    DECLARE_DYNAMIC(CProgressCtrl)

  public:
    CProgressCtrl();
    ~CProgressCtrl() override;

    QProgressBar* ProgressBar() const;
    // Gives the previous position; positions outside the range are clamped to it.
    int SetPos(int pos);
};
