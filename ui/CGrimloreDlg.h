#pragma once

#include <QIcon>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/CComboBox.h"
#include "app/CDialog.h"
#include "app/CEdit.h"
#include "app/CStatic.h"
#include "app/CToolBar.h"
#include "data/CDataset.h"
#include "data/ui/CChooseFileDlg.h"
#include "download/CDownloadDlg.h"
#include "download/CProgressHandOff.h"
#include "platform/CStopRequest.h"
#include "platform/CWinThread.h"
#include "resources/Resource.h"
#include "sheet/CStyledLabel.h"
#include "ui/CCreatureTableDlg.h"
#include "ui/CFindCreatureDlg.h"

class CWebBrowser2;

// The program's main window: the Type and Name selection, the creature sheet with its attack
// standings, and the command toolbar. It owns the dataset, which is loaded in the constructor,
// before the window exists.
class CGrimloreDlg : public CDialog {
    Q_OBJECT
    DECLARE_DYNAMIC(CGrimloreDlg)
    DECLARE_MESSAGE_MAP()

  public:
    enum { IDD = IDD_GRIMLORE_DIALOG };
    static constexpr int kStandingRows = CCreatureSheet::kDamageTypes;

    CGrimloreDlg(BOOL debug, CWnd* parent);
    ~CGrimloreDlg() override;

    // `object` when it is a main window (by its run-time class), else null.
    static CGrimloreDlg* FromObject(CObject* object);

    // Refills the Type box from the dataset, selects its first type and shows the first
    // creature of it. Empties both boxes when the dataset has no types.
    void FillTypeList();
    // Appends the text report of the creature on screen to `text`.
    void BuildReport(std::string& text);
    // The tooltip of tool `id`: the short name of its command text, at most 79 characters;
    // none for a separator (0) or a text without a short name.
    static std::string ToolTipText(UINT id);
    // The context to hand to the dataset together with RefreshAfterReload.
    void* ReloadContext() { return static_cast<CObject*>(this); }

    void OnSelchangeType();
    void OnSelchangeName();
    // Shows `record` as choosing its type in the Type box and then it in the Name box would;
    // false, with nothing changed, when the dataset holds no such creature (it is not read
    // then, so a record of a dataset since reloaded may be given).
    bool ShowCreature(const CreatureRecord* record);
    // Ctrl+F and the window menu's "&Find Creature...": opens the Find Creature dialog, or
    // brings it to the front.
    void OnFindCreature();
    // Ctrl+T and the window menu's "Creature &Table...": opens the Creature Table, or brings it
    // to the front.
    void OnCreatureTable();
    void OnReuseWindow();
    void OnRevertDataset();
    void OnOriginalDataset();
    void OnCopyReport();
    void OnPrintReport();
    void OnExit();

    // Download: starts the polling timer and the worker on the source chosen in the download
    // dialog (UI thread).
    void StartDownload();
    // The worker's transfer of the source chosen when it started.
    void RunDownload();
    // Shows one progress report in the download dialog (UI thread).
    void ShowDownloadProgress(uint32_t bytes, uint32_t total, bool announced);
    // Asks the running transfer to stop; does not wait for it.
    void CancelDownload();
    // Worker: hands one report to the UI thread and waits until it has been shown.
    void HandOverProgress(uint32_t bytes, uint32_t total, bool announced);

    static constexpr UINT_PTR DownloadTimerId = 10141969;
    static constexpr UINT kDownloadTimerPeriod = 1;  // milliseconds
    // Posted by the worker for each progress report.
    static constexpr UINT WM_DOWNLOAD_PROGRESS = WM_APP + 1;

    CDataset m_dataset;
    CStyledLabel m_noticeLabel;
    CWnd m_standingsGroup;
    CWnd m_statisticsGroup;
    std::array<CStyledLabel, kStandingRows> m_standingLabels;  // bottom row first
    std::array<CStatic, kStandingRows> m_standingIcons;
    CEdit m_debugTypeEdit;
    CEdit m_debugSubTypeEdit;
    CComboBox m_typeCombo;
    CComboBox m_nameCombo;
    CToolBar m_toolBar;
    QIcon m_hIcon;
    QIcon m_hIconSlashing;
    QIcon m_hIconPiercing;
    QIcon m_hIconBludgeoning;
    QIcon m_hIconFire;
    QIcon m_hIconCold;
    QIcon m_hIconAcid;
    QIcon m_hIconElectricity;
    QIcon m_hIconUnknown;
    std::vector<CStatic*> m_standingIconRow;        // left to right
    std::vector<CStyledLabel*> m_standingLabelRow;  // top to bottom
    std::string m_currentFaunaId;
    CWebBrowser2* m_pBrowser = nullptr;  // owned; made on the first use of the web page
    BOOL m_bReuseBrowserWindow = FALSE;
    CChooseFileDlg m_chooseFileDlg;
    CDownloadDlg m_downloadDlg;
    CFindCreatureDlg m_findDlg{this};
    CCreatureTableDlg m_tableDlg{this};
    std::unique_ptr<CWinThread> m_pDownloadThread;  // the running worker, null when none runs
    CStopRequest m_downloadStop;
    CProgressHandOff m_downloadProgress;
    int m_downloadSource = -1;  // the source the worker fetches
    BOOL m_bDebug = FALSE;

  protected:
    void DoDataExchange(CDataExchange* pDX) override;
    bool OnInitDialog() override;
    void OnSysCommand(UINT nID, LPARAM lParam) override;
    void OnDestroy() override;
    void OnTimer(UINT_PTR nIDEvent) override;
    LRESULT OnDownloadProgress(WPARAM wParam, LPARAM lParam);
    BOOL OnToolTipText(UINT id, NMHDR* pNMHDR, LRESULT* pResult);

    void OnDisplayWebPage();
    // A new browser wrapper; null when there is no memory for one.
    CWebBrowser2* CreateBrowser();
    void OnDownloadDataset();
    void OnAboutBox();
    void OnHelpPage();

  private:
    // The standings icon with resource number `iconId` (129 … 136); the unknown icon for any
    // other number.
    const QIcon& StandingIcon(int iconId) const;
    // Names standings row `row` (its rating box, figure box and icon) for screen readers.
    // A row showing no damage type (`type` null) is "Standing <row number>".
    void NameStandingsRow(int row, const CCreatureSheet::DamageType* type);
    // Asks which file to restore and restores it from the copy of `kind`.
    void RestoreChosenFile(unsigned captionId, unsigned promptId, RestoreKind kind);
    void PlaceToolBar();
    // The text of the selected item of `combo`, empty when nothing is selected.
    static std::string SelectedText(const CComboBox& combo);
};

// The download worker's entry: runs the transfer of the main window `param`.
unsigned DownloadThreadProc(void* param);
// The transfer's progress callback: passes the report to the main window whose ReloadContext()
// is `context`; does nothing for any other object.
void DownloadProgressCallback(void* context, uint32_t bytes, uint32_t total, bool announced);

// The dataset's reload callback: refills the lists of the main window whose ReloadContext() is
// `context` (any CObject* may be given); does nothing for any other object or for null.
void RefreshAfterReload(void* context);
