/*
 * Binds the dialog's members to its controls in DoDataExchange and fills them once in
 * OnInitDialog, where the labels are set directly and the licensing text travels through the data
 * exchange.
 */
#include "about/CAboutDlg.h"

#include "about/AboutLinks.h"
#include "about/LicensingText.h"
#include "about/VersionNumber.h"
#include "app/CDataExchange.h"

// The header gives the flags as a bare number: 0x80 + 0x20 + 0x10 = 0xB0. Renumbering a flag stops
// the build here.
static_assert(CAboutDlg::kVersionFlags ==
              (kVersionFromFileVersion | kVersionFirstNumber | kVersionSecondNumber));

CAboutDlg::CAboutDlg(QWidget* parent) : CDialog(IDD, parent) {}

CAboutDlg::~CAboutDlg() = default;

void CAboutDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PARTNER_LINK, m_partnerLink);
    DDX_Control(pDX, IDC_WEB_PAGE_LINK, m_webPageLink);
    DDX_Control(pDX, IDC_VERSION, m_versionLabel);
    DDX_Control(pDX, IDC_PRODUCT_NAME, m_productNameLabel);
    DDX_Control(pDX, IDC_EMAIL_LINK, m_emailLink);
    DDX_Control(pDX, IDC_COPYRIGHT, m_copyrightLine);
    DDX_Text(pDX, IDC_LICENSING, m_licensingText);
}

bool CAboutDlg::OnInitDialog() {
    CDialog::OnInitDialog();

    m_emailLink.SetText(MakerMailLink()).SetHyperlink(true);
    m_webPageLink.SetText(MakerWebPageUrl()).SetHyperlink(true);
    m_partnerLink.SetText(PartnerSiteUrl()).SetHyperlink(true);
    m_licensingText = LicensingText();
    m_copyrightLine.ShowVersionField("LegalCopyright");
    m_productNameLabel.ShowVersionField("ProductName");
    m_versionLabel.ShowVersionNumber(kVersionFlags);

    // False copies from members to controls, so m_licensingText must be assigned before this call
    // to be shown.
    UpdateData(false);
    return true;  // the framework gives the focus to the first control, OK
}
