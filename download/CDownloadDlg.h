#pragma once

#include "app/CButton.h"
#include "app/CComboBox.h"
#include "app/CDialog.h"
#include "app/CProgressCtrl.h"
#include "resources/Resource.h"
#include "sheet/CStyledLabel.h"

class CGrimloreDlg;

// The "Download Dataset" window: the Location list of the download sources by name, the URL of
// the chosen one (without its password), "&Download", "D&one" (which reads "&Cancel" during a
// transfer) and the transfer's progress. Modeless, created by the main window, which disables
// itself while the window is open; each opening builds a fresh window from the template. Its data
// live in the main window's dataset; its handlers do nothing unless its owner is the main window.
class CDownloadDlg : public CDialog {
    Q_OBJECT
    DECLARE_MESSAGE_MAP()

  public:
    enum { IDD = IDD_DOWNLOAD_DIALOG };

    explicit CDownloadDlg(QWidget* parent = nullptr);
    ~CDownloadDlg() override;

    // The source number of the chosen Location item; -1 when none is chosen.
    int SelectedSource() const;
    // Gives the progress bar the percent and byte texts beside it as its accessible
    // description ("12%, 1,234 of 10,000 bytes"); called whenever one of them changes.
    void DescribeProgress();

    CButton m_doneButton;
    CButton m_downloadButton;
    CStyledLabel m_urlLabel;
    CComboBox m_locationCombo;
    CStyledLabel m_byteLabel;
    CStyledLabel m_percentLabel;
    CProgressCtrl m_progressBar;

  protected:
    void DoDataExchange(CDataExchange* pDX) override;
    bool OnInitDialog() override;
    // Enter with no button focused, Esc and the close box do what "D&one" does: close the
    // window while no transfer runs, or else ask the transfer to stop, after which its end
    // closes the window: it never leaves the main window disabled behind a hidden window.
    void OnOK() override;
    void OnCancel() override;

    void OnSelchangeLocation();
    void OnDownload();
    void OnDone();

  private:
    // The owner when it is the main window, else null.
    CGrimloreDlg* MainWindow() const;
    // Closes the window while no transfer runs, giving the main window back.
    void Close(CGrimloreDlg& main);
};
