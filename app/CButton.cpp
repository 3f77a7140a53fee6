#include "app/CButton.h"

#include <QAbstractButton>

IMPLEMENT_DYNAMIC(CButton, CWnd)

CButton::CButton() = default;

CButton::~CButton() = default;

QAbstractButton* CButton::Button() const {
    return qobject_cast<QAbstractButton*>(GetSafeHwnd());
}

int CButton::GetCheck() const {
    const QAbstractButton* button = Button();
    return button != nullptr && button->isChecked() ? BST_CHECKED : BST_UNCHECKED;
}

void CButton::SetCheck(int check) {
    if (QAbstractButton* button = Button(); button != nullptr && button->isCheckable()) {
        button->setChecked(check == BST_CHECKED);
    }
}

void CButton::Click() {
    if (QAbstractButton* button = Button()) {
        button->click();
    }
}
