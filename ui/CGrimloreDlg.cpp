/*
 * Runs the main window, where two lists choose a creature type and a creature and a sheet of
 * boxes, captions and icons shows the one chosen. A choice passes from FillTypeList to
 * OnSelchangeType to OnSelchangeName, which has m_dataset fill its sheet texts and lets
 * DoDataExchange carry them to the controls. A download runs on a worker thread that works on
 * m_dataset and reports through m_downloadProgress; posted messages bring its progress to the
 * window, and a timer notices its end and installs the result. Both the install and the restore of
 * a backup are given RefreshAfterReload, which fills the lists anew and refreshes the find and
 * table dialogs. The web page and report commands work from the creature on screen.
 */
#include "ui/CGrimloreDlg.h"

#include <QScopeGuard>
#include <QShortcut>
#include <QString>
#include <QWidget>
#include <algorithm>
#include <new>
#include <optional>
#include <string_view>

#include "about/AboutLinks.h"
#include "about/CAboutDlg.h"
#include "app/CDataExchange.h"
#include "app/CIconLoader.h"
#include "app/CShellOpener.h"
#include "app/CStringTable.h"
#include "app/CTextCodec.h"
#include "app/CWaitCursor.h"
#include "data/CreatureRecord.h"
#include "download/CDownloadProgressText.h"
#include "report/CopyTextToClipboard.h"
#include "report/PrintText.h"
#include "report/ReportLayout.h"
#include "web/CWebBrowser2.h"
#include "web/CreaturePageUrl.h"

namespace {

constexpr int kTypeBox = IDC_TYPE;
constexpr int kNameBox = IDC_NAME;
// The first ids of three runs, one id for each standings row. Row j is reached as first id + j, so
// the ids of each run must stay consecutive in the resources.
constexpr int kFirstRatingBox = IDC_STANDING_RATING1;
constexpr int kFirstCaptionLabel = IDC_STANDING_CAPTION1;
constexpr int kFirstFigureBox = IDC_STANDING_FIGURE1;

// How the icon controls are bound to m_standingIcons, and their order on screen.
constexpr std::array<int, CGrimloreDlg::kStandingRows> kStandingIconIds = {
    IDC_ICON_ELECTRICITY, IDC_ICON_BLUDGEONING, IDC_ICON_FIRE,    IDC_ICON_ACID,
    IDC_ICON_COLD,        IDC_ICON_SLASHING,    IDC_ICON_PIERCING};
// Row j of the standings uses the icon control named here at place j, while m_standingIcons
// follows kStandingIconIds. OnInitDialog joins the two by id: place 0 is IDC_ICON_PIERCING, which
// is element 6 of m_standingIcons.
constexpr std::array<int, CGrimloreDlg::kStandingRows> kIconRowIds = {
    IDC_ICON_PIERCING, IDC_ICON_SLASHING, IDC_ICON_ELECTRICITY, IDC_ICON_BLUDGEONING,
    IDC_ICON_FIRE,     IDC_ICON_ACID,     IDC_ICON_COLD};

// The string table's texts are read through a buffer of this size; a tooltip holds at most
// kTipChars - 1 characters.
constexpr size_t kStringBufferChars = 256;
// Counts the closing null, so the longest tip is 79 characters. OnToolTipText relies on
// ToolTipText keeping to this when it copies into the request's own buffer.
constexpr size_t kTipChars = 80;

constexpr RgbColor kBlack{0, 0, 0};

// The value boxes of the sheet and the texts they show.
struct SheetBox {
    int id;
    // A pointer to member rather than an address, so the table can be constexpr and DoDataExchange
    // can apply it to m_dataset with `d.*box.text`.
    std::string CCreatureSheet::*text;
};
// DoDataExchange walks this table in both directions, so a line added here is enough to have a box
// both filled and read back.
constexpr SheetBox kSheetBoxes[] = {
    {IDC_SPAWN_TYPE, &CCreatureSheet::m_spawnType},
    {IDC_LEVEL, &CCreatureSheet::m_level},
    {IDC_STRENGTH, &CCreatureSheet::m_strength},
    {IDC_ENDURANCE, &CCreatureSheet::m_endurance},
    {IDC_COORDINATION, &CCreatureSheet::m_coordination},
    {IDC_QUICKNESS, &CCreatureSheet::m_quickness},
    {IDC_FOCUS, &CCreatureSheet::m_focus},
    {IDC_SELF, &CCreatureSheet::m_self},
    {IDC_HEALTH, &CCreatureSheet::m_health},
    {IDC_STAMINA, &CCreatureSheet::m_stamina},
    {IDC_MANA, &CCreatureSheet::m_mana},
    {IDC_ATTACK_STYLE, &CCreatureSheet::m_attackStyle},
    {IDC_HEALTH_RATE, &CCreatureSheet::m_healthRate},
    {IDC_DECEPTION, &CCreatureSheet::m_deception},
    {IDC_RUN, &CCreatureSheet::m_run},
    {IDC_DAMAGE_RATING, &CCreatureSheet::m_damageRating},
    {IDC_ARMOR_RATING, &CCreatureSheet::m_armorRating},
    {IDC_ATTACK_HEIGHT, &CCreatureSheet::m_attackHeight},
    {IDC_MELEE_DEFENSE, &CCreatureSheet::m_meleeDefense},
    {IDC_MELEE_SKILL, &CCreatureSheet::m_meleeSkill},
    {IDC_MISSILE_DEFENSE, &CCreatureSheet::m_missileDefense},
    {IDC_MISSILE_ATTACK, &CCreatureSheet::m_missileAttack},
    {IDC_MISSILE_SKILL, &CCreatureSheet::m_missileSkill},
    {IDC_MAGIC_DEFENSE, &CCreatureSheet::m_magicDefense},
    {IDC_MAGIC_ATTACK, &CCreatureSheet::m_magicAttack},
    {IDC_MAGIC_SKILL, &CCreatureSheet::m_magicSkill},
    {IDC_SPELL_LEVEL, &CCreatureSheet::m_spellLevel},
    {IDC_BUFFS, &CCreatureSheet::m_buffs},
};

}  // namespace

// Gives the class the run-time type information behind RUNTIME_CLASS and IsKindOf, with which the
// callbacks below check their context pointer before casting it to this class.
IMPLEMENT_DYNAMIC(CGrimloreDlg, CDialog)

BEGIN_MESSAGE_MAP(CGrimloreDlg, CDialog)
ON_WM_SYSCOMMAND()
ON_WM_DESTROY()
ON_WM_TIMER()
ON_MESSAGE(CGrimloreDlg::WM_DOWNLOAD_PROGRESS, &CGrimloreDlg::OnDownloadProgress)
ON_CBN_SELCHANGE(kNameBox, &CGrimloreDlg::OnSelchangeName)
ON_CBN_SELCHANGE(kTypeBox, &CGrimloreDlg::OnSelchangeType)
ON_COMMAND(ID_DISPLAY_WEB_PAGE, &CGrimloreDlg::OnDisplayWebPage)
ON_COMMAND(ID_REUSE_WINDOW, &CGrimloreDlg::OnReuseWindow)
ON_COMMAND(ID_DOWNLOAD_DATASET, &CGrimloreDlg::OnDownloadDataset)
ON_COMMAND(ID_REVERT_DATASET, &CGrimloreDlg::OnRevertDataset)
ON_COMMAND(ID_ORIGINAL_DATASET, &CGrimloreDlg::OnOriginalDataset)
ON_COMMAND(ID_COPY_REPORT, &CGrimloreDlg::OnCopyReport)
ON_COMMAND(ID_PRINT_REPORT, &CGrimloreDlg::OnPrintReport)
ON_COMMAND(ID_EXIT, &CGrimloreDlg::OnExit)
ON_COMMAND(ID_ABOUT_BOX, &CGrimloreDlg::OnAboutBox)
ON_COMMAND(ID_HELP_PAGE, &CGrimloreDlg::OnHelpPage)
ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTA, 0, 0xFFFF, &CGrimloreDlg::OnToolTipText)
ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTW, 0, 0xFFFF, &CGrimloreDlg::OnToolTipText)
END_MESSAGE_MAP()

CGrimloreDlg::CGrimloreDlg(BOOL debug, CWnd* parent)
    : CDialog(IDD, parent != nullptr ? parent->GetSafeHwnd() : nullptr) {
    // Read in OnInitDialog, which hides the two debug boxes and shortens the window when this is
    // false.
    m_bDebug = debug;
    m_dataset.ClearSheetTexts();
    m_hIcon = LoadIcon(IDR_MAINFRAME);
    m_hIconSlashing = LoadIcon(IDI_SLASHING);
    m_hIconPiercing = LoadIcon(IDI_PIERCING);
    m_hIconBludgeoning = LoadIcon(IDI_BLUDGEONING);
    m_hIconFire = LoadIcon(IDI_FIRE);
    m_hIconCold = LoadIcon(IDI_COLD);
    m_hIconAcid = LoadIcon(IDI_ACID);
    m_hIconElectricity = LoadIcon(IDI_ELECTRICITY);
    m_hIconUnknown = LoadIcon(CCreatureSheet::kUnknownIcon);
    // OnInitDialog calls OnReuseWindow once, which flips this, so the window starts with reuse
    // switched on.
    m_bReuseBrowserWindow = FALSE;
    // The shortcuts are children of the window, and Qt deletes them along with it. They lead to
    // the same handlers as the system menu items.
    auto* find = new QShortcut(QKeySequence(CFindCreatureDlg::kFindKey), this);
    QObject::connect(find, &QShortcut::activated, this, [this]() { OnFindCreature(); });
    auto* table = new QShortcut(QKeySequence(CCreatureTableDlg::kTableKey), this);
    QObject::connect(table, &QShortcut::activated, this, [this]() { OnCreatureTable(); });
}

CGrimloreDlg::~CGrimloreDlg() {
    // A transfer still running when the window goes is stopped and waited for: it uses the
    // dataset and the hand-off, which go with the window.
    if (m_pDownloadThread != nullptr) {
        // The stop request has to come before the reset, which waits for the worker; without it
        // the window would hang until the transfer had run its course.
        CancelDownload();
        m_pDownloadThread.reset();
    }
    // The browser's window stays open, no longer controlled.
    if (m_pBrowser != nullptr && m_pBrowser->IsKindOf(RUNTIME_CLASS(CWebBrowser2))) {
        delete m_pBrowser;
    }
    m_pBrowser = nullptr;
}

// Moves texts between m_dataset and the controls in the direction pDX gives, and binds the control
// members. UpdateData(FALSE) shows the sheet and UpdateData(TRUE) reads the boxes back, so a text
// changed in m_dataset stays unseen until the next UpdateData(FALSE).
void CGrimloreDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    CDataset& d = m_dataset;
    for (const SheetBox& box : kSheetBoxes) {
        DDX_Text(pDX, box.id, d.*box.text);
    }
    for (int j = 0; j < kStandingRows; ++j) {
        DDX_Text(pDX, kFirstRatingBox + j, d.m_standingRatings[j]);
        // The label members are bound in reverse: the first caption control goes to the last
        // element of m_standingLabels. Only m_standingLabelRow, which undoes this, may be indexed
        // by row; the texts in m_standingCaptions are in row order already.
        DDX_Control(pDX, kFirstCaptionLabel + j, m_standingLabels[kStandingRows - 1 - j]);
        DDX_Text(pDX, kFirstCaptionLabel + j, d.m_standingCaptions[j]);
        DDX_Text(pDX, kFirstFigureBox + j, d.m_standingFigures[j]);
    }
    DDX_Control(pDX, IDC_DEBUG_TYPE, m_debugTypeEdit);
    DDX_Text(pDX, IDC_DEBUG_TYPE, d.m_type);
    DDX_Control(pDX, IDC_DEBUG_SUBTYPE, m_debugSubTypeEdit);
    DDX_Text(pDX, IDC_DEBUG_SUBTYPE, d.m_subType);
    DDX_Control(pDX, kTypeBox, m_typeCombo);
    DDX_Control(pDX, kNameBox, m_nameCombo);
    for (int i = 0; i < kStandingRows; ++i) {
        DDX_Control(pDX, kStandingIconIds[i], m_standingIcons[i]);
    }
    DDX_Control(pDX, IDC_STATISTICS_GROUP, m_statisticsGroup);
    DDX_Control(pDX, IDC_STANDINGS_GROUP, m_standingsGroup);
    DDX_Control(pDX, IDC_NOTICE, m_noticeLabel);
}

// Finishes the window once its controls exist. The order matters: the toolbar must be there before
// OnReuseWindow checks its button, and the icon and label rows must be built before FillTypeList,
// since that shows the first creature through them.
bool CGrimloreDlg::OnInitDialog() {
    CDialog::OnInitDialog();

    const std::string aboutText = LoadString(IDS_ABOUTBOX);
    // The extra items appear only when there is a system menu and the about text could be loaded,
    // so a missing about text leaves out the find and table items too.
    if (CMenu* systemMenu = GetSystemMenu(); systemMenu != nullptr && !aboutText.empty()) {
        systemMenu->AppendMenu(MF_SEPARATOR);
        systemMenu->AppendMenu(MF_STRING, IDM_FINDCREATURE, LoadString(IDS_FIND_CREATURE));
        systemMenu->AppendMenu(MF_STRING, IDM_CREATURETABLE, LoadString(IDS_CREATURE_TABLE));
        systemMenu->AppendMenu(MF_STRING, IDM_ABOUTBOX, aboutText);
    }

    SetIcon(m_hIcon, true);
    SetIcon(m_hIcon, false);

    if (!m_toolBar.CreateEx(this, TBSTYLE_FLAT,
                            WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_BORDER_BOTTOM | CBRS_TOOLTIPS |
                                CBRS_FLYBY | CBRS_SIZE_DYNAMIC,
                            QRect(), AFX_IDW_TOOLBAR) ||
        !m_toolBar.LoadToolBar(IDR_TOOLBAR)) {
        // Without its toolbar the window cannot offer its commands: it closes at once.
        EndDialog(IDCANCEL);
    }
    RepositionBars(AFX_IDW_CONTROLBAR_FIRST, AFX_IDW_CONTROLBAR_LAST, 0);
    PlaceToolBar();

    m_noticeLabel.SetItalic(TRUE);

    // Outside debug mode the two boxes are hidden and the window gives up the height of one of
    // them.
    if (!m_bDebug) {
        QRect inner;
        m_debugTypeEdit.GetClientRect(inner);
        m_debugTypeEdit.ShowWindow(SW_HIDE);
        m_debugSubTypeEdit.ShowWindow(SW_HIDE);
        QRect window;
        GetWindowRect(window);
        MoveWindow(window.x(), window.y(), window.width(), window.height() - inner.height(), true);
    }

    OnReuseWindow();

    // The rows hold pointers into m_standingIcons and m_standingLabels, whose elements therefore
    // must not move while the window lives. They are cleared first so that filling them again
    // would not double them.
    m_standingIconRow.clear();
    for (int id : kIconRowIds) {
        const auto it =
            std::find_if(m_standingIcons.begin(), m_standingIcons.end(),
                         [id](const CStatic& icon) { return icon.GetDlgCtrlID() == id; });
        // An icon control that was not bound is left out rather than stored as null, which is why
        // users of the row test its size before indexing.
        if (it != m_standingIcons.end()) {
            m_standingIconRow.push_back(&*it);
        }
    }
    m_standingLabelRow.clear();
    for (int j = 0; j < kStandingRows; ++j) {
        // Repeats the reversal made in DoDataExchange, so entry j is the label of control
        // kFirstCaptionLabel + j: entry 0 points to the last element, which was bound to the first
        // caption control.
        m_standingLabelRow.push_back(&m_standingLabels[kStandingRows - 1 - j]);
    }
    for (int j = 0; j < kStandingRows; ++j) {
        // Until a creature is shown the rows go by number, "Standing 1" onwards, so that a screen
        // reader has a name for them even with an empty dataset.
        NameStandingsRow(j, nullptr);
    }

    FillTypeList();
    return true;
}

// Puts the toolbar directly under the statistics group, from that group's left edge to the right
// edge of the standings group, keeping the bar's own height. It does nothing when the toolbar has
// no window, as after a failed creation in OnInitDialog.
void CGrimloreDlg::PlaceToolBar() {
    if (m_toolBar.GetSafeHwnd() == nullptr) {
        return;
    }
    QRect statistics;
    QRect standings;
    QRect bar;
    m_statisticsGroup.GetWindowRect(statistics);
    m_standingsGroup.GetWindowRect(standings);
    m_toolBar.GetWindowRect(bar);
    // Window rectangles come in screen coordinates, while MoveWindow places a child within its
    // parent. The bar's rectangle is not converted because only its height is used.
    ScreenToClient(statistics);
    ScreenToClient(standings);
    const int top = statistics.y() + statistics.height();
    const int left = statistics.x();
    const int right = standings.x() + standings.width();
    m_toolBar.MoveWindow(left, top, right - left, bar.height(), false);
}

void CGrimloreDlg::OnSysCommand(UINT nID, LPARAM lParam) {
    // The system uses the low four bits of a system command for itself, so they are masked off
    // before comparing: 0xF061 counts as 0xF060, which is SC_CLOSE. The menu ids compared here
    // must have those four bits zero, or they would never match.
    if ((nID & 0xFFF0) == IDM_ABOUTBOX) {
        OnAboutBox();
    } else if ((nID & 0xFFF0) == IDM_FINDCREATURE) {
        OnFindCreature();
    } else if ((nID & 0xFFF0) == IDM_CREATURETABLE) {
        OnCreatureTable();
    } else if ((nID & 0xFFF0) == SC_CLOSE && m_downloadDlg.HasWindow()) {
        // The download dialog is modal to the user: the window stays until it has closed.
    } else {
        CDialog::OnSysCommand(nID, lParam);
    }
}

// Takes the tip out of a command's string, which is the part between the first and the second line
// break: "Copies the report\nCopy" gives "Copy". An id of 0 or a string with no line break gives
// an empty tip. The string is cut to 255 characters before the search, so a line break beyond that
// is not found.
std::string CGrimloreDlg::ToolTipText(UINT id) {
    if (id == 0) {
        return {};
    }
    std::string full = LoadString(id);
    if (full.size() > kStringBufferChars - 1) {
        full.resize(kStringBufferChars - 1);
    }
    const size_t first = full.find('\n');
    if (first == std::string::npos) {
        return {};
    }
    const size_t second = full.find('\n', first + 1);
    std::string tip = full.substr(
        first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    if (tip.size() > kTipChars - 1) {
        tip.resize(kTipChars - 1);
    }
    return tip;
}

// Answers a tooltip's request for its text, in the wide or the narrow form according to the
// notification code. The text is written into the buffer inside the request itself, so it does not
// depend on any local string after the return.
BOOL CGrimloreDlg::OnToolTipText(UINT id, NMHDR* pNMHDR, LRESULT* pResult) {
    if (pNMHDR == nullptr) {
        return FALSE;
    }
    const bool wide = pNMHDR->code == TTN_NEEDTEXTW;
    const UINT flags = wide ? reinterpret_cast<TOOLTIPTEXTW*>(pNMHDR)->uFlags
                            : reinterpret_cast<TOOLTIPTEXTA*>(pNMHDR)->uFlags;
    UINT tool = id;
    // With this flag idFrom holds the tool's window instead of its command id, so the id is asked
    // of that window.
    if ((flags & TTF_IDISHWND) != 0) {
        tool = static_cast<UINT>(::GetDlgCtrlID(reinterpret_cast<const QWidget*>(pNMHDR->idFrom)) &
                                 0xFFFF);
    }
    const std::string tip = ToolTipText(tool);
    if (wide) {
        auto* request = reinterpret_cast<TOOLTIPTEXTW*>(pNMHDR);
        const QString shown = CTextCodec::ToDisplay(tip);
        const qsizetype count = std::min<qsizetype>(shown.size(), kTipChars - 1);
        // toWCharArray writes no closing null and returns how many characters it wrote, so the
        // null is set by hand at that place. Taking at most 79 characters beforehand leaves room
        // for it in a buffer of kTipChars.
        const int written = shown.left(count).toWCharArray(request->szText);
        request->szText[std::min<int>(written, kTipChars - 1)] = L'\0';
        request->lpszText = request->szText;
    } else {
        auto* request = reinterpret_cast<TOOLTIPTEXTA*>(pNMHDR);
        // The tip is at most 79 characters, by the cut in ToolTipText, so the closing null lands
        // at index 79 at the latest.
        std::copy(tip.begin(), tip.end(), request->szText);
        request->szText[tip.size()] = '\0';
        request->lpszText = request->szText;
    }
    if (pResult != nullptr) {
        *pResult = 0;
    }
    ::SetWindowPos(pNMHDR->hwndFrom, HWND_TOP, 0, 0, 0, 0,
                   SWP_NOACTIVATE | SWP_NOSIZE | SWP_NOMOVE);
    return TRUE;
}

void CGrimloreDlg::OnExit() {
    OnOK();
}

void CGrimloreDlg::OnDestroy() {
    // There is no help viewer to tell to quit here.
    m_findDlg.DestroyWindow();
    CDialog::OnDestroy();
}

// Flips the setting and makes the toolbar button show it. As it flips rather than sets, each call
// counts, the one in OnInitDialog included.
void CGrimloreDlg::OnReuseWindow() {
    m_bReuseBrowserWindow = !m_bReuseBrowserWindow;
    m_toolBar.GetToolBarCtrl().CheckButton(ID_REUSE_WINDOW, m_bReuseBrowserWindow != FALSE);
}

// Shows the page of the creature last put on the sheet. With reuse on, the same browser object is
// kept and navigated again; with it off, each use lets go of the earlier object and makes a new
// one. If no browser can be made or connected, the address goes to the shell instead.
void CGrimloreDlg::OnDisplayWebPage() {
    CWaitCursor wait;
    const bool isBrowser =
        m_pBrowser != nullptr && m_pBrowser->IsKindOf(RUNTIME_CLASS(CWebBrowser2));
    if (!m_bReuseBrowserWindow && isBrowser) {
        // The window of the last use stays open, no longer controlled.
        delete m_pBrowser;
        m_pBrowser = nullptr;
    }
    if (m_pBrowser == nullptr) {
        m_pBrowser = CreateBrowser();
    }
    // The id as the window shows it, in UTF-8, encoded as one query value.
    const std::string url = CreaturePageUrl(CTextCodec::ToUtf8(m_currentFaunaId));
    if (m_pBrowser != nullptr && m_pBrowser->IsKindOf(RUNTIME_CLASS(CWebBrowser2))) {
        // A false result may still leave a browser to navigate, only without its events.
        m_pBrowser->Connect();
        if (m_pBrowser->IsConnected()) {
            m_pBrowser->Navigate(url);
            m_pBrowser->BringToFront();  // a reused window may sit behind this one
            return;
        }
    }
    // No browser that can be driven: the desktop's own browser shows the page, undriven.
    CShellOpener::Current().Open(url);
}

// Turns a failed allocation into null, which OnDisplayWebPage answers by using the desktop's
// browser.
CWebBrowser2* CGrimloreDlg::CreateBrowser() {
    try {
        return new CWebBrowser2;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// Only opens the download dialog; the transfer itself begins in StartDownload. The main window is
// disabled last, once the dialog is surely there, because OnTimer enables it again only after a
// transfer: disabling it after a failed Create would leave nothing to work with.
void CGrimloreDlg::OnDownloadDataset() {
    UpdateData(TRUE);
    if (!m_downloadDlg.Create(this)) {
        return;
    }
    m_downloadDlg.CenterWindow(this);
    m_downloadDlg.ShowWindow(SW_SHOW);
    EnableWindow(false);
}

void CGrimloreDlg::StartDownload() {
    // One transfer at a time. OnTimer resets the pointer when the worker has ended, and that makes
    // the next start possible.
    if (m_pDownloadThread != nullptr) {
        return;
    }
    // The worker reads the choice made now, never the list itself.
    m_downloadSource = m_downloadDlg.SelectedSource();
    // Both are reset before the worker exists: a stop request left from an earlier transfer would
    // otherwise end the new one, and resetting them later would race with the worker.
    m_downloadStop.Reset();
    m_downloadProgress.Reset();
    SetTimer(DownloadTimerId, kDownloadTimerPeriod);
    m_pDownloadThread = std::make_unique<CWinThread>(&DownloadThreadProc, ReloadContext());
    // A worker that cannot start counts as ended: the next tick closes the dialog and gives
    // the window back, with nothing installed.
    m_pDownloadThread->ResumeThread();
}

unsigned DownloadThreadProc(void* param) {
    // The context must be the address of the window's CObject part, since a cast from void* cannot
    // adjust a pointer to another base class. The same holds for the other callbacks that take
    // ReloadContext().
    auto* object = static_cast<CObject*>(param);
    if (object != nullptr && object->IsKindOf(RUNTIME_CLASS(CGrimloreDlg))) {
        static_cast<CGrimloreDlg*>(object)->RunDownload();
    }
    return 0;
}

// The worker's whole task, run on its own thread. A negative source means that none was chosen:
// the worker then ends at once and OnTimer cleans up as after any transfer.
void CGrimloreDlg::RunDownload() {
    if (m_downloadSource < 0) {
        return;
    }
    m_dataset.DownloadSource(m_downloadSource, &DownloadProgressCallback, ReloadContext(),
                             &m_downloadStop);
}

void DownloadProgressCallback(void* context, uint32_t bytes, uint32_t total, bool announced) {
    auto* object = static_cast<CObject*>(context);
    if (object != nullptr && object->IsKindOf(RUNTIME_CLASS(CGrimloreDlg))) {
        static_cast<CGrimloreDlg*>(object)->HandOverProgress(bytes, total, announced);
    }
}

// Called from the transfer, so it touches no control: it stores the report in the hand-off and
// supplies the way to post the message that has OnDownloadProgress show it on the window's own
// thread.
void CGrimloreDlg::HandOverProgress(uint32_t bytes, uint32_t total, bool announced) {
    m_downloadProgress.Hand({bytes, total, announced},
                            [this]() { return PostMessage(WM_DOWNLOAD_PROGRESS); });
}

LRESULT CGrimloreDlg::OnDownloadProgress(WPARAM, LPARAM) {
    const bool more = m_downloadProgress.Show([this](const CProgressHandOff::Report& report) {
        ShowDownloadProgress(report.bytes, report.total, report.announced);
    });
    // When more is waiting, another message is posted instead of looping here, so that the window
    // can handle other messages between two reports.
    if (more) {
        PostMessage(WM_DOWNLOAD_PROGRESS);
    }
    return 0;
}

void CGrimloreDlg::ShowDownloadProgress(uint32_t bytes, uint32_t total, bool announced) {
    const int percent = CDownloadProgressText::Percent(bytes, total);
    m_downloadDlg.m_progressBar.SetPos(percent);
    // The labels are drawn at the window's next paint rather than at every report: a fast
    // transfer costs one paint per frame, not one per line. Most reports change one text, or
    // none.
    const std::string percentText = CDownloadProgressText::PercentText(percent);
    bool changed = false;
    if (m_downloadDlg.m_percentLabel.GetWindowText() != percentText) {
        m_downloadDlg.m_percentLabel.SetWindowText(percentText);
        changed = true;
    }
    const std::string byteText = CDownloadProgressText::ByteText(bytes, total, announced);
    if (m_downloadDlg.m_byteLabel.GetWindowText() != byteText) {
        m_downloadDlg.m_byteLabel.SetWindowText(byteText);
        changed = true;
    }
    // The description for screen readers is rebuilt only when a text really changed, so repeated
    // reports with the same figures cost nothing more.
    if (changed) {
        m_downloadDlg.DescribeProgress();
    }
}

// Asks the worker to stop and gives up the progress hand-off, without waiting. Whoever calls it
// must still let the worker end, as the destructor does by resetting the thread and OnTimer by
// polling HasEnded.
void CGrimloreDlg::CancelDownload() {
    m_downloadStop.Request();
    m_downloadProgress.Abandon();
}

void CGrimloreDlg::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent != DownloadTimerId) {
        CDialog::OnTimer(nIDEvent);
        return;
    }
    // Ticks during the transfer end here. The window polls instead of waiting for the thread, so
    // it goes on painting and showing progress.
    if (m_pDownloadThread == nullptr || !m_pDownloadThread->HasEnded()) {
        return;
    }
    // The timer stops first, so no further tick can come in while the steps below show messages.
    // The thread object goes before the file is closed and installed, as the worker was using the
    // dataset.
    KillTimer(DownloadTimerId);
    m_pDownloadThread.reset();
    m_dataset.CloseDownloadFile();
    // The window is enabled before the dialog is destroyed; the other way round, the system would
    // find this window disabled and could activate one of another program.
    EnableWindow(true);
    m_downloadDlg.DestroyWindow();
    activateWindow();  // the install step's messages show over this window
    UpdateData(FALSE);
    CWaitCursor wait;
    m_dataset.InstallDownload(&RefreshAfterReload, ReloadContext());
}

void CGrimloreDlg::OnAboutBox() {
    CAboutDlg about(nullptr);
    about.DoModal();
}

void CGrimloreDlg::OnHelpPage() {
    CShellOpener::Current().Open(MakerWebPageUrl());  // what comes of it goes unnoticed
}

// Fills the type list from m_typeIndex and shows the first type. An empty dataset empties both
// lists and leaves the sheet as it was. It has to run after every reload, because the name items
// point at records of the dataset.
void CGrimloreDlg::FillTypeList() {
    m_typeCombo.ResetContent();
    if (m_dataset.m_typeIndex.empty()) {
        m_nameCombo.ResetContent();
        return;
    }
    std::vector<std::string> names;
    names.reserve(m_dataset.m_typeIndex.size());
    for (const auto& [key, records] : m_dataset.m_typeIndex) {
        const auto name = m_dataset.m_typeNames.find(key);
        // A type key with no display name is left out, so its creatures cannot be reached from the
        // lists, and ShowCreature refuses them as well.
        if (name != m_dataset.m_typeNames.end()) {
            names.push_back(name->second);
        }
    }
    m_typeCombo.AddStrings(std::move(names));
    m_typeCombo.SetCurSel(0);
    // Setting the selection from code sends no change notification, so the handler is called
    // directly. OnSelchangeType and ShowCreature do the same for the name list.
    OnSelchangeType();
}

void CGrimloreDlg::OnSelchangeType() {
    m_nameCombo.ResetContent();
    const std::string type = SelectedText(m_typeCombo);
    if (type.empty()) {
        return;
    }
    const CDataset::RecordList* records = m_dataset.RecordsOfType(type);
    if (records == nullptr) {
        return;
    }
    std::vector<std::string> names;
    std::vector<void*> shown;
    names.reserve(records->size());
    shown.reserve(records->size());
    // The two vectors grow together, so names[i] belongs to shown[i]; a record with no name is
    // skipped in both. The item data is what OnSelchangeName reads later, so a selection leads to
    // its record even where several creatures share a name.
    for (const CreatureRecord* record : *records) {
        const std::optional<std::string_view> name = record->Find("name");
        if (name.has_value()) {
            names.emplace_back(*name);
            // Item data is a plain void*, hence the const_cast; the readers in this class take the
            // pointer back as const.
            shown.push_back(const_cast<CreatureRecord*>(record));
        }
    }
    const bool added = !names.empty() && m_nameCombo.AddStrings(std::move(names), shown) > 0;
    if (added) {
        m_nameCombo.SetCurSel(0);
        OnSelchangeName();
    }
}

// Selects a given record in both lists as if the user had chosen it, and tells whether that
// worked. When the record's type is listed but the record is not, for instance because it has no
// name, the result is false although the type list has already moved and the sheet shows that
// type's first creature.
bool CGrimloreDlg::ShowCreature(const CreatureRecord* record) {
    // Nothing is read through `record` until the dataset has confirmed that it holds it.
    if (!m_dataset.m_faunaRecords.Holds(record)) {
        return false;
    }
    const std::optional<std::string_view> type = record->Find("type");
    const auto typeName = type.has_value()
                              ? m_dataset.m_typeNames.find(CDataset::UpperCaseKey(*type))
                              : m_dataset.m_typeNames.end();
    if (typeName == m_dataset.m_typeNames.end()) {
        return false;
    }
    int typeItem = CB_ERR;
    std::string text;
    // The type is looked for by its text, since the place of an item in the list need not match
    // its place in m_typeIndex.
    for (int item = 0; item < m_typeCombo.GetCount() && typeItem == CB_ERR; ++item) {
        if (m_typeCombo.GetLBText(item, text) != CB_ERR && text == typeName->second) {
            typeItem = item;
        }
    }
    if (typeItem == CB_ERR) {
        return false;
    }
    m_typeCombo.SetCurSel(typeItem);
    OnSelchangeType();
    // The item of this very record: equal names are items of their own.
    for (int nameItem = 0; nameItem < m_nameCombo.GetCount(); ++nameItem) {
        if (m_nameCombo.GetItemDataPtr(nameItem) == record) {
            m_nameCombo.SetCurSel(nameItem);
            OnSelchangeName();
            return true;
        }
    }
    return false;
}

void CGrimloreDlg::OnFindCreature() {
    m_findDlg.Open(*this);
}

void CGrimloreDlg::OnCreatureTable() {
    m_tableDlg.Open(*this);
}

// Shows the selected creature: looks up its monster record by faunaid, has the dataset fill the
// sheet, then dresses the standings rows and writes the texts out. With nothing selected the
// sheet's texts are kept and merely written out again.
void CGrimloreDlg::OnSelchangeName() {
    // Every caption style below repaints its label at once; the window is painted once
    // instead, with the whole sheet in place.
    const bool updates = updatesEnabled();
    setUpdatesEnabled(false);
    // Restores the earlier state on every way out, rather than simply turning updates on, in case
    // they were already off for a caller.
    const auto restoreUpdates = qScopeGuard([this, updates]() { setUpdatesEnabled(updates); });

    const int selected = m_nameCombo.GetCurSel();
    const auto* fauna =
        selected == CB_ERR
            ? nullptr
            : static_cast<const CreatureRecord*>(m_nameCombo.GetItemDataPtr(selected));
    if (fauna != nullptr) {
        const CreatureRecord* monsters = nullptr;
        if (const std::optional<std::string_view> faunaId = fauna->Find("faunaid")) {
            m_currentFaunaId = std::string(*faunaId);
            monsters = m_dataset.FindMonster(m_currentFaunaId);
        }
        m_dataset.FillSheet(*fauna, monsters);

        // All rows go back to plain black first, because the loop below styles only rows with a
        // known damage type; an unknown row would otherwise keep the colour and bold of the
        // creature before.
        for (CStyledLabel* label : m_standingLabelRow) {
            label->SetTextColor(kBlack);
            label->SetBold(FALSE);
        }
        for (int j = 0; j < kStandingRows && j < static_cast<int>(m_standingLabelRow.size()); ++j) {
            // m_standingOrder gives the damage type for each row. If it starts with 2, row 0 takes
            // its caption, icon and name from DamageTypeAt(2), but its colour from
            // m_standingRatings[0], as the ratings go by row. Rows beyond the end of the order
            // count as unknown.
            const uint32_t entry = j < static_cast<int>(m_dataset.m_standingOrder.size())
                                       ? m_dataset.m_standingOrder[j]
                                       : CCreatureSheet::kUnknown;
            const bool known = entry < static_cast<uint32_t>(CCreatureSheet::kDamageTypes);
            if (known) {
                const CCreatureSheet::DamageType& type =
                    CCreatureSheet::DamageTypeAt(static_cast<int>(entry));
                CStyledLabel* label = m_standingLabelRow[j];
                label->SetBold(TRUE);
                label->SetText(type.caption);
                label->SetTextColor(CCreatureSheet::RatingColor(m_dataset.m_standingRatings[j]));
            }
            const int icon = known ? CCreatureSheet::DamageTypeAt(static_cast<int>(entry)).icon
                                   : CCreatureSheet::kUnknownIcon;
            if (j < static_cast<int>(m_standingIconRow.size())) {
                m_standingIconRow[j]->SetIcon(StandingIcon(icon));
            }
            NameStandingsRow(
                j, known ? &CCreatureSheet::DamageTypeAt(static_cast<int>(entry)) : nullptr);
        }
    }
    UpdateData(FALSE);
}

// The result refers to a member, so it lasts as long as the window. Any id not listed,
// kUnknownIcon included, gives the unknown icon.
const QIcon& CGrimloreDlg::StandingIcon(int iconId) const {
    switch (iconId) {
        case IDI_PIERCING:
            return m_hIconPiercing;
        case IDI_SLASHING:
            return m_hIconSlashing;
        case IDI_BLUDGEONING:
            return m_hIconBludgeoning;
        case IDI_FIRE:
            return m_hIconFire;
        case IDI_COLD:
            return m_hIconCold;
        case IDI_ACID:
            return m_hIconAcid;
        case IDI_ELECTRICITY:
            return m_hIconElectricity;
        default:
            return m_hIconUnknown;
    }
}

// Sets what a screen reader says for one row's rating, figure and icon. Without a type the row
// goes by its number counted from 1: row 2 becomes "Standing 3 rating" and "Standing 3 figure".
// Controls that do not exist are passed over.
void CGrimloreDlg::NameStandingsRow(int row, const CCreatureSheet::DamageType* type) {
    const QString shown = type != nullptr ? QString::fromLatin1(type->name)
                                          : QStringLiteral("Standing %1").arg(row + 1);
    if (QWidget* rating = GetDlgItem(kFirstRatingBox + row)) {
        rating->setAccessibleName(shown + QStringLiteral(" rating"));
    }
    if (QWidget* figure = GetDlgItem(kFirstFigureBox + row)) {
        figure->setAccessibleName(shown + QStringLiteral(" figure"));
    }
    if (row < static_cast<int>(m_standingIconRow.size())) {
        if (QWidget* icon = m_standingIconRow[row]->GetSafeHwnd()) {
            icon->setAccessibleName(shown);
        }
    }
}

CGrimloreDlg* CGrimloreDlg::FromObject(CObject* object) {
    return object != nullptr && object->IsKindOf(RUNTIME_CLASS(CGrimloreDlg))
               ? static_cast<CGrimloreDlg*>(object)
               : nullptr;
}

// Run once the dataset has been reloaded. It leaves a context that is null or of another class
// alone.
void RefreshAfterReload(void* context) {
    if (CGrimloreDlg* dlg = CGrimloreDlg::FromObject(static_cast<CObject*>(context))) {
        dlg->FillTypeList();
        dlg->m_findDlg.Refresh();
        dlg->m_tableDlg.Refresh();
    }
}

void CGrimloreDlg::OnRevertDataset() {
    RestoreChosenFile(IDS_REVERT_CAPTION, IDS_REVERT_PROMPT, RestoreKind::Revert);
}

void CGrimloreDlg::OnOriginalDataset() {
    RestoreChosenFile(IDS_ORIGINAL_CAPTION, IDS_ORIGINAL_PROMPT, RestoreKind::Original);
}

// The shared body of the two restore commands, which differ only in the dialog's texts and the
// kind passed on. Nothing in the dataset is touched unless the dialog ends with OK, and the wait
// cursor starts only after it has closed.
void CGrimloreDlg::RestoreChosenFile(unsigned captionId, unsigned promptId, RestoreKind kind) {
    m_chooseFileDlg.m_caption = LoadString(captionId);
    m_chooseFileDlg.m_prompt = LoadString(promptId);
    if (m_chooseFileDlg.DoModal() != IDOK) {
        return;
    }
    CWaitCursor wait;
    m_dataset.RestoreBackup(m_chooseFileDlg.m_choice, &RefreshAfterReload, ReloadContext(), kind);
}

// Gives an empty text when nothing is selected, which OnSelchangeType takes as no type at all.
std::string CGrimloreDlg::SelectedText(const CComboBox& combo) {
    std::string text;
    const int selected = combo.GetCurSel();
    if (selected != CB_ERR) {
        combo.GetLBText(selected, text);
    }
    return text;
}

// Reads the boxes back into m_dataset first, so the report holds what is on screen. The type and
// name come straight from the lists, since they are not part of the data exchange.
void CGrimloreDlg::BuildReport(std::string& text) {
    UpdateData(TRUE);
    AppendReport(text, m_dataset, SelectedText(m_typeCombo), SelectedText(m_nameCombo));
}

void CGrimloreDlg::OnCopyReport() {
    std::string text;
    BuildReport(text);
    CopyTextToClipboard(text.c_str(), nullptr);
}

void CGrimloreDlg::OnPrintReport() {
    std::string text;
    BuildReport(text);
    PrintText(text.c_str(), text.size(), "Courier", 12);
}
