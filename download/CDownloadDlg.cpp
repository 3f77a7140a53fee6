/*
 * Runs the download window on top of state that belongs to the main window, which every handler
 * looks up through MainWindow() first. Opening fills the source list and shows the first URL;
 * OnDownload switches the controls to their transfer state and hands over to the main window. The
 * ways of closing meet in OnDone, which cancels a running transfer or else closes the window.
 */
#include "download/CDownloadDlg.h"

#include <QWidget>

#include "app/CDataExchange.h"
#include "app/CTextCodec.h"
#include "data/CDownloadSourceList.h"
#include "download/UrlWithoutPassword.h"
#include "ui/CGrimloreDlg.h"

namespace {

constexpr const char* kCancelCaption = "&Cancel";

}  // namespace

CDownloadDlg::CDownloadDlg(QWidget* parent) : CDialog(IDD, parent) {}

CDownloadDlg::~CDownloadDlg() = default;

BEGIN_MESSAGE_MAP(CDownloadDlg, CDialog)
ON_BN_CLICKED(IDC_DONE, &CDownloadDlg::OnDone)
ON_BN_CLICKED(IDC_DOWNLOAD, &CDownloadDlg::OnDownload)
ON_CBN_SELCHANGE(IDC_LOCATION, &CDownloadDlg::OnSelchangeLocation)
END_MESSAGE_MAP()

void CDownloadDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_DONE, m_doneButton);
    DDX_Control(pDX, IDC_DOWNLOAD, m_downloadButton);
    DDX_Control(pDX, IDC_URL, m_urlLabel);
    DDX_Control(pDX, IDC_LOCATION, m_locationCombo);
    DDX_Control(pDX, IDC_BYTE_COUNT, m_byteLabel);
    DDX_Control(pDX, IDC_PERCENT, m_percentLabel);
    DDX_Control(pDX, IDC_PROGRESS, m_progressBar);
}

CGrimloreDlg* CDownloadDlg::MainWindow() const {
    return CGrimloreDlg::FromObject(GetOwner());
}

bool CDownloadDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // Done before the owner is checked, so the bar has a description even without a main window.
    DescribeProgress();
    CGrimloreDlg* main = MainWindow();
    if (main == nullptr) {
        return true;
    }
    const CDataset& dataset = main->m_dataset;
    if (dataset.m_sourceCount > 0) {
        // Each item carries its own source number: a source without a name is left out and
        // the items after it still fetch and install their own source.
        for (int32_t number :
             CDownloadSourceList::NamedSources(dataset.m_sourceCount, dataset.m_sources)) {
            // The result is used without a check against end(), which relies on NamedSources
            // giving only numbers that have a name entry.
            const auto name =
                dataset.m_sources.find(CDownloadSourceList::SourceKey("name", number));
            const int index = m_locationCombo.AddString(name->second);
            if (index >= 0) {
                m_locationCombo.SetItemData(index, static_cast<std::uintptr_t>(number));
            }
        }
        m_locationCombo.SetCurSel(0);
        // Called directly so that the URL label matches the first item from the start.
        OnSelchangeLocation();
    }
    return true;
}

void CDownloadDlg::DescribeProgress() {
    QWidget* bar = m_progressBar.GetSafeHwnd();
    // Without a widget there is nothing to describe.
    if (bar == nullptr) {
        return;
    }
    const QString description = CTextCodec::ToDisplay(m_percentLabel.GetWindowText()) +
                                QStringLiteral(", ") +
                                CTextCodec::ToDisplay(m_byteLabel.GetWindowText());
    bar->setAccessibleDescription(description);  // announced to a screen reader when it changes
}

// Goes through the item data because list positions and source numbers can differ: if only sources
// 0 and 2 have names, the item at position 1 gives 2.
int CDownloadDlg::SelectedSource() const {
    const int selected = m_locationCombo.GetCurSel();
    if (selected == CB_ERR) {
        return -1;
    }
    return static_cast<int>(m_locationCombo.GetItemData(selected));
}

void CDownloadDlg::OnSelchangeLocation() {
    CGrimloreDlg* main = MainWindow();
    const int source = SelectedSource();
    if (main == nullptr || source < 0) {
        return;
    }
    const SourceMap& sources = main->m_dataset.m_sources;
    const auto url = sources.find(CDownloadSourceList::SourceKey("url", source));
    if (url != sources.end()) {
        // Shown without its password; the transfer takes the URL as stored.
        m_urlLabel.SetText(UrlWithoutPassword(url->second));
    }
}

void CDownloadDlg::OnDownload() {
    CGrimloreDlg* main = MainWindow();
    if (main == nullptr) {
        return;
    }
    // The controls change before the transfer starts, so a second download cannot be started and
    // the source cannot be switched under a running one.
    m_doneButton.SetWindowText(kCancelCaption);
    m_downloadButton.EnableWindow(false);
    m_locationCombo.EnableWindow(false);
    main->StartDownload();
}

void CDownloadDlg::OnDone() {
    CGrimloreDlg* main = MainWindow();
    if (main == nullptr) {
        return;
    }
    // A thread pointer that is not null means a transfer is running; the window then stays open
    // after the request to cancel.
    if (main->m_pDownloadThread != nullptr) {
        main->CancelDownload();
        return;
    }
    Close(*main);
}

void CDownloadDlg::Close(CGrimloreDlg& main) {
    // The main window is enabled first so that it can become active again when this one goes.
    // After DestroyWindow() only `main` is used, no member of this dialog.
    main.EnableWindow(true);
    DestroyWindow();
    main.UpdateData(false);
}

void CDownloadDlg::OnOK() {
    OnCancel();
}

void CDownloadDlg::OnCancel() {
    // OnDone does nothing without a main window, so the base class has to close the dialog in that
    // case.
    if (MainWindow() == nullptr) {
        CDialog::OnCancel();
        return;
    }
    OnDone();
}
