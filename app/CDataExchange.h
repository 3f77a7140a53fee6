#pragma once

#include <string>

class CWnd;
class QWidget;

// One data exchange between a dialog's controls and its members. m_bSaveAndValidate is
// true when the controls are read back into the members. A binding to a control number the
// window does not have is skipped and makes the exchange fail (UpdateData gives false).
class CDataExchange {
  public:
    CDataExchange(CWnd* pDlgWnd, bool bSaveAndValidate);

    // The control with number `id`, or null (the exchange is then marked failed).
    QWidget* PrepareCtrl(int id);
    void Fail() { m_bFailed = true; }
    bool Failed() const { return m_bFailed; }

    bool m_bSaveAndValidate;
    CWnd* m_pDlgWnd;

  private:
    bool m_bFailed = false;
};

// A text member shown in control `id`: bytes, shown as CTextCodec shows them, read back as
// the same bytes while the control still shows them.
void DDX_Text(CDataExchange* pDX, int id, std::string& bytes);
// Attaches `control` to control `id` unless it already is (in both directions).
void DDX_Control(CDataExchange* pDX, int id, CWnd& control);
