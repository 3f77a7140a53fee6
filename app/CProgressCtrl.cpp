/*
 * Moves the attached QProgressBar within its own range.
 */
#include "app/CProgressCtrl.h"

#include <QProgressBar>

IMPLEMENT_DYNAMIC(CProgressCtrl, CWnd)

CProgressCtrl::CProgressCtrl() = default;

CProgressCtrl::~CProgressCtrl() = default;

QProgressBar* CProgressCtrl::ProgressBar() const {
    return qobject_cast<QProgressBar*>(GetSafeHwnd());
}

int CProgressCtrl::SetPos(int pos) {
    QProgressBar* bar = ProgressBar();
    if (bar == nullptr) {
        return 0;
    }
    // A bar never set holds one below its minimum, -1 for 0 to 100; callers get 0 instead.
    const int previous = bar->value() < bar->minimum() ? bar->minimum() : bar->value();
    bar->setValue(std::clamp(pos, bar->minimum(), bar->maximum()));
    return previous;
}
