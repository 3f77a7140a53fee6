#include "app/CDataExchange.h"

#include <QWidget>
#include <charconv>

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

void DDX_Text(CDataExchange* pDX, int id, int& value) {
    QWidget* widget = pDX->PrepareCtrl(id);
    if (widget == nullptr) {
        return;
    }
    if (!pDX->m_bSaveAndValidate) {
        CWnd::SetWidgetText(widget, std::to_string(value));
        return;
    }
    const std::string text = CWnd::GetWidgetText(widget);
    const size_t first = text.find_first_not_of(" \t");
    const size_t last = text.find_last_not_of(" \t");
    int parsed = 0;
    if (first == std::string::npos) {
        pDX->Fail();
        return;
    }
    const char* begin = text.data() + first;
    const char* end = text.data() + last + 1;
    const auto [ptr, ec] = std::from_chars(begin, end, parsed);
    if (ec != std::errc() || ptr != end) {
        pDX->Fail();
        return;
    }
    value = parsed;
}

void DDX_Control(CDataExchange* pDX, int id, CWnd& control) {
    QWidget* widget = pDX->PrepareCtrl(id);
    if (widget != nullptr && control.GetSafeHwnd() != widget) {
        control.Attach(widget);
    }
}
