/*
 * Records which of two buttons closed the dialog: each handler sets m_choice and then ends the
 * dialog through OnOK, so the caller reads the choice afterwards.
 */
#include "data/ui/CChooseFileDlg.h"

#include "app/CDataExchange.h"

CChooseFileDlg::CChooseFileDlg(QWidget* parent) : CDialog(IDD, parent) {}

CChooseFileDlg::~CChooseFileDlg() = default;

void CChooseFileDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, kPromptId, m_prompt);
}

BEGIN_MESSAGE_MAP(CChooseFileDlg, CDialog)
ON_BN_CLICKED(CChooseFileDlg::kFaunaButtonId, &CChooseFileDlg::OnFaunaFile)
ON_BN_CLICKED(CChooseFileDlg::kMonstersButtonId, &CChooseFileDlg::OnMonstersFile)
END_MESSAGE_MAP()

bool CChooseFileDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText(m_caption);
    // Clears the choice of an earlier opening, so that cancelling now does not leave an old file
    // number behind.
    m_choice = -1;
    return true;  // the framework gives the focus to the first control, "Cancel"
}

void CChooseFileDlg::OnFaunaFile() {
    m_choice = 1;
    OnOK();
}

void CChooseFileDlg::OnMonstersFile() {
    m_choice = 0;
    OnOK();
}
