#pragma once

#include <string>

#include "app/CDialog.h"
#include "resources/Resource.h"

// Asks which data file a restore command works on: "&fauna.csv" (1), "&monsters.csv" (0) or
// "Cancel". The command sets the caption and the prompt before each opening; m_choice holds
// the file chosen, -1 when none was.
class CChooseFileDlg : public CDialog {
    Q_OBJECT
    DECLARE_MESSAGE_MAP()

  public:
    enum { IDD = IDD_CHOOSE_FILE_DIALOG };
    static constexpr int kPromptId = IDC_CHOOSE_PROMPT;
    static constexpr int kFaunaButtonId = IDC_FAUNA_FILE;
    static constexpr int kMonstersButtonId = IDC_MONSTERS_FILE;

    explicit CChooseFileDlg(QWidget* parent = nullptr);
    ~CChooseFileDlg() override;

    std::string m_prompt;
    std::string m_caption;
    int m_choice = -1;

  protected:
    void DoDataExchange(CDataExchange* pDX) override;
    bool OnInitDialog() override;
    void OnFaunaFile();
    void OnMonstersFile();
};
