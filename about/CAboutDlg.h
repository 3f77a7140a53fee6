#pragma once

#include <string>

#include "app/CDialog.h"
#include "resources/Resource.h"
#include "sheet/CStyledLabel.h"

// The About box: product name, version and copyright line read from the program's own version
// information, links to the maker's web page, the maker's e-mail address and the partner web
// site, and the licensing text. OK, Esc and the close box close it.
class CAboutDlg : public CDialog {
    Q_OBJECT

  public:
    enum { IDD = IDD_ABOUTBOX };
    // The version label's flags: "FileVersion", the long prefix, the first two numbers.
    static constexpr unsigned char kVersionFlags = 0xB0;

    explicit CAboutDlg(QWidget* parent = nullptr);
    ~CAboutDlg() override;

    CStyledLabel m_partnerLink;
    CStyledLabel m_webPageLink;
    CStyledLabel m_versionLabel;
    CStyledLabel m_productNameLabel;
    CStyledLabel m_emailLink;
    CStyledLabel m_copyrightLine;
    std::string m_licensingText;

  protected:
    void DoDataExchange(CDataExchange* pDX) override;
    bool OnInitDialog() override;
};
