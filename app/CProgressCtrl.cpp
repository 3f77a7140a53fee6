#include "app/CProgressCtrl.h"

#include <QProgressBar>

IMPLEMENT_DYNAMIC(CProgressCtrl, CWnd)

CProgressCtrl::CProgressCtrl() = default;

CProgressCtrl::~CProgressCtrl() = default;

QProgressBar* CProgressCtrl::ProgressBar() const {
    return qobject_cast<QProgressBar*>(GetSafeHwnd());
}

void CProgressCtrl::SetRange(int lower, int upper) {
    if (QProgressBar* bar = ProgressBar()) {
        bar->setRange(lower, upper);
    }
}

void CProgressCtrl::GetRange(int& lower, int& upper) const {
    const QProgressBar* bar = ProgressBar();
    lower = bar != nullptr ? bar->minimum() : 0;
    upper = bar != nullptr ? bar->maximum() : 0;
}

int CProgressCtrl::SetPos(int pos) {
    QProgressBar* bar = ProgressBar();
    if (bar == nullptr) {
        return 0;
    }
    const int previous = bar->value() < bar->minimum() ? bar->minimum() : bar->value();
    bar->setValue(std::clamp(pos, bar->minimum(), bar->maximum()));
    return previous;
}

int CProgressCtrl::GetPos() const {
    const QProgressBar* bar = ProgressBar();
    if (bar == nullptr) {
        return 0;
    }
    return bar->value() < bar->minimum() ? bar->minimum() : bar->value();
}
