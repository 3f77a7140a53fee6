/*
 * Finds the attached QLineEdit on each call and translates start/end selections into Qt's start
 * and length.
 */
#include "app/CEdit.h"

#include <QLineEdit>

IMPLEMENT_DYNAMIC(CEdit, CWnd)

CEdit::CEdit() = default;

CEdit::~CEdit() = default;

QLineEdit* CEdit::LineEdit() const {
    return qobject_cast<QLineEdit*>(GetSafeHwnd());
}

void CEdit::SetSel(int start, int end) {
    QLineEdit* edit = LineEdit();
    if (edit == nullptr) {
        return;
    }
    if (start < 0) {
        edit->deselect();
        return;
    }
    const int length = static_cast<int>(edit->text().size());
    // With five characters, (0, -1) gives last 5 and length 5; (3, 2) gives length 0.
    const int last = end < 0 || end > length ? length : end;
    edit->setSelection(std::min(start, length), std::max(0, last - std::min(start, length)));
}
