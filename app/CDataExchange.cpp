/*
 * Carries values between a dialog's controls and its members, each binding finding its control
 * through PrepareCtrl, so one missing control marks the exchange failed without stopping later
 * bindings.
 */
#include "app/CDataExchange.h"

#include <QWidget>

#include "app/CWnd.h"

CDataExchange::CDataExchange(CWnd* pDlgWnd, bool bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}

QWidget* CDataExchange::PrepareCtrl(int id) {
    QWidget* widget = m_pDlgWnd != nullptr ? m_pDlgWnd->GetDlgItem(id) : nullptr;
    if (widget == nullptr) {
        Fail();
    }
    return widget;
}

void DDX_Text(CDataExchange* pDX, int id, std::string& bytes) {
    QWidget* widget = pDX->PrepareCtrl(id);
    if (widget == nullptr) {
        return;
    }
    if (pDX->m_bSaveAndValidate) {
        bytes = CWnd::GetWidgetText(widget);
    } else {
        CWnd::SetWidgetText(widget, bytes);
    }
}

void DDX_Control(CDataExchange* pDX, int id, CWnd& control) {
    QWidget* widget = pDX->PrepareCtrl(id);
    // Exchanges run repeatedly over a dialog's life, so a control already attached to this widget
    // is left alone.
    if (widget != nullptr && control.GetSafeHwnd() != widget) {
        control.Attach(widget);
    }
}
