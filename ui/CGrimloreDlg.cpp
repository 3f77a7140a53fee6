#include "ui/CGrimloreDlg.h"

#include <QScopeGuard>
#include <QString>
#include <QWidget>
#include <algorithm>
#include <optional>
#include <string_view>

#include "app/CDataExchange.h"
#include "app/CIconLoader.h"
#include "app/CStringTable.h"
#include "app/CTextCodec.h"
#include "app/CWaitCursor.h"
#include "data/CreatureRecord.h"
#include "report/CopyTextToClipboard.h"
#include "report/PrintText.h"
#include "report/ReportLayout.h"

namespace {

constexpr int kTypeBox = 1000;
constexpr int kNameBox = 1001;
constexpr int kFirstRatingBox = 1013;
constexpr int kFirstCaptionLabel = 1020;
constexpr int kFirstFigureBox = 1036;
constexpr int kDebugTypeBox = 1027;
constexpr int kDebugSubTypeBox = 1028;
constexpr int kStatisticsGroup = 1064;
constexpr int kStandingsGroup = 1066;
constexpr int kNoticeLabel = 1067;

constexpr UINT kAboutCommand = 16;  // the system menu's About entry
constexpr unsigned kAboutMenuText = 101;
constexpr int kMainIcon = 128;
constexpr UINT kToolBarResource = 145;
constexpr UINT kReuseWindowButton = 32776;
constexpr unsigned kOriginalPrompt = 109;
constexpr unsigned kRevertPrompt = 110;
constexpr unsigned kOriginalCaption = 111;
constexpr unsigned kRevertCaption = 112;

// How the icon controls are bound to m_standingIcons, and their order on screen.
constexpr std::array<int, CGrimloreDlg::kStandingRows> kStandingIconIds = {1031, 1030, 1034, 1032,
                                                                           1033, 1029, 1035};
constexpr std::array<int, CGrimloreDlg::kStandingRows> kIconRowIds = {1035, 1029, 1031, 1030,
                                                                      1034, 1032, 1033};

// The string table's texts are read through a buffer of this size; a tooltip holds at most
// kTipChars - 1 characters.
constexpr size_t kStringBufferChars = 256;
constexpr size_t kTipChars = 80;

constexpr RgbColor kBlack{0, 0, 0};

// The value boxes of the sheet and the texts they show.
struct SheetBox {
    int id;
    std::string CCreatureSheet::*text;
};
constexpr SheetBox kSheetBoxes[] = {
    {1012, &CCreatureSheet::m_spawnType},
    {1002, &CCreatureSheet::m_level},
    {1003, &CCreatureSheet::m_strength},
    {1004, &CCreatureSheet::m_endurance},
    {1005, &CCreatureSheet::m_coordination},
    {1006, &CCreatureSheet::m_quickness},
    {1007, &CCreatureSheet::m_focus},
    {1008, &CCreatureSheet::m_self},
    {1009, &CCreatureSheet::m_health},
    {1010, &CCreatureSheet::m_stamina},
    {1011, &CCreatureSheet::m_mana},
    {1050, &CCreatureSheet::m_attackStyle},
    {1059, &CCreatureSheet::m_healthRate},
    {1060, &CCreatureSheet::m_deception},
    {1061, &CCreatureSheet::m_run},
    {1062, &CCreatureSheet::m_damageRating},
    {1063, &CCreatureSheet::m_armorRating},
    {1043, &CCreatureSheet::m_attackHeight},
    {1044, &CCreatureSheet::m_meleeDefense},
    {1047, &CCreatureSheet::m_meleeSkill},
    {1051, &CCreatureSheet::m_missileDefense},
    {1052, &CCreatureSheet::m_missileAttack},
    {1053, &CCreatureSheet::m_missileSkill},
    {1054, &CCreatureSheet::m_magicDefense},
    {1055, &CCreatureSheet::m_magicAttack},
    {1056, &CCreatureSheet::m_magicSkill},
    {1057, &CCreatureSheet::m_spellLevel},
    {1058, &CCreatureSheet::m_buffs},
};

}  // namespace

IMPLEMENT_DYNAMIC(CGrimloreDlg, CDialog)

BEGIN_MESSAGE_MAP(CGrimloreDlg, CDialog)
ON_WM_SYSCOMMAND()
ON_WM_DESTROY()
ON_CBN_SELCHANGE(kNameBox, &CGrimloreDlg::OnSelchangeName)
ON_CBN_SELCHANGE(kTypeBox, &CGrimloreDlg::OnSelchangeType)
ON_COMMAND(32775, &CGrimloreDlg::OnDisplayWebPage)
ON_COMMAND(32776, &CGrimloreDlg::OnReuseWindow)
ON_COMMAND(32777, &CGrimloreDlg::OnDownloadDataset)
ON_COMMAND(32778, &CGrimloreDlg::OnRevertDataset)
ON_COMMAND(32779, &CGrimloreDlg::OnOriginalDataset)
ON_COMMAND(32771, &CGrimloreDlg::OnCopyReport)
ON_COMMAND(32772, &CGrimloreDlg::OnPrintReport)
ON_COMMAND(32773, &CGrimloreDlg::OnExit)
ON_COMMAND(32774, &CGrimloreDlg::OnAboutBox)
ON_COMMAND(57670, &CGrimloreDlg::OnHelpPage)
ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTA, 0, 0xFFFF, &CGrimloreDlg::OnToolTipText)
ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTW, 0, 0xFFFF, &CGrimloreDlg::OnToolTipText)
END_MESSAGE_MAP()

CGrimloreDlg::CGrimloreDlg(BOOL debug, CWnd* parent)
    : CDialog(IDD, parent != nullptr ? parent->GetSafeHwnd() : nullptr) {
    m_bDebug = debug;
    m_dataset.ClearSheetTexts();
    m_hIcon = LoadIcon(kMainIcon);
    m_hIconSlashing = LoadIcon(130);
    m_hIconPiercing = LoadIcon(129);
    m_hIconBludgeoning = LoadIcon(131);
    m_hIconFire = LoadIcon(132);
    m_hIconCold = LoadIcon(133);
    m_hIconAcid = LoadIcon(134);
    m_hIconElectricity = LoadIcon(135);
    m_hIconUnknown = LoadIcon(CCreatureSheet::kUnknownIcon);
    m_bReuseBrowserWindow = FALSE;
}

CGrimloreDlg::~CGrimloreDlg() = default;

void CGrimloreDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    CDataset& d = m_dataset;
    for (const SheetBox& box : kSheetBoxes) {
        DDX_Text(pDX, box.id, d.*box.text);
    }
    for (int j = 0; j < kStandingRows; ++j) {
        DDX_Text(pDX, kFirstRatingBox + j, d.m_standingRatings[j]);
        DDX_Control(pDX, kFirstCaptionLabel + j, m_standingLabels[kStandingRows - 1 - j]);
        DDX_Text(pDX, kFirstCaptionLabel + j, d.m_standingCaptions[j]);
        DDX_Text(pDX, kFirstFigureBox + j, d.m_standingFigures[j]);
    }
    DDX_Control(pDX, kDebugTypeBox, m_debugTypeEdit);
    DDX_Text(pDX, kDebugTypeBox, d.m_type);
    DDX_Control(pDX, kDebugSubTypeBox, m_debugSubTypeEdit);
    DDX_Text(pDX, kDebugSubTypeBox, d.m_subType);
    DDX_Control(pDX, kTypeBox, m_typeCombo);
    DDX_Control(pDX, kNameBox, m_nameCombo);
    for (int i = 0; i < kStandingRows; ++i) {
        DDX_Control(pDX, kStandingIconIds[i], m_standingIcons[i]);
    }
    DDX_Control(pDX, kStatisticsGroup, m_statisticsGroup);
    DDX_Control(pDX, kStandingsGroup, m_standingsGroup);
    DDX_Control(pDX, kNoticeLabel, m_noticeLabel);
}

bool CGrimloreDlg::OnInitDialog() {
    CDialog::OnInitDialog();

    const std::string aboutText = LoadString(kAboutMenuText);
    if (CMenu* systemMenu = GetSystemMenu(); systemMenu != nullptr && !aboutText.empty()) {
        systemMenu->AppendMenu(MF_SEPARATOR);
        systemMenu->AppendMenu(MF_STRING, kAboutCommand, aboutText);
    }

    SetIcon(m_hIcon, true);
    SetIcon(m_hIcon, false);

    if (!m_toolBar.CreateEx(this, TBSTYLE_FLAT,
                            WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_BORDER_BOTTOM | CBRS_TOOLTIPS |
                                CBRS_FLYBY | CBRS_SIZE_DYNAMIC,
                            QRect(), AFX_IDW_TOOLBAR) ||
        !m_toolBar.LoadToolBar(kToolBarResource)) {
        // Without its toolbar the window cannot offer its commands: it closes at once.
        EndDialog(IDCANCEL);
    }
    RepositionBars(AFX_IDW_CONTROLBAR_FIRST, AFX_IDW_CONTROLBAR_LAST, 0);
    PlaceToolBar();

    m_noticeLabel.SetItalic(TRUE);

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

    m_standingIconRow.clear();
    for (int id : kIconRowIds) {
        const auto it =
            std::find_if(m_standingIcons.begin(), m_standingIcons.end(),
                         [id](const CStatic& icon) { return icon.GetDlgCtrlID() == id; });
        if (it != m_standingIcons.end()) {
            m_standingIconRow.push_back(&*it);
        }
    }
    m_standingLabelRow.clear();
    for (int j = 0; j < kStandingRows; ++j) {
        m_standingLabelRow.push_back(&m_standingLabels[kStandingRows - 1 - j]);
    }
    for (int j = 0; j < kStandingRows; ++j) {
        NameStandingsRow(j, "Standing " + std::to_string(j + 1));
    }

    FillTypeList();
    return true;
}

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
    ScreenToClient(statistics);
    ScreenToClient(standings);
    const int top = statistics.y() + statistics.height();
    const int left = statistics.x();
    const int right = standings.x() + standings.width();
    m_toolBar.MoveWindow(left, top, right - left, bar.height(), false);
}

void CGrimloreDlg::OnSysCommand(UINT nID, LPARAM lParam) {
    if ((nID & 0xFFF0) == kAboutCommand) {
        OnAboutBox();
    } else {
        CDialog::OnSysCommand(nID, lParam);
    }
}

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

BOOL CGrimloreDlg::OnToolTipText(UINT id, NMHDR* pNMHDR, LRESULT* pResult) {
    if (pNMHDR == nullptr) {
        return FALSE;
    }
    const bool wide = pNMHDR->code == TTN_NEEDTEXTW;
    const UINT flags = wide ? reinterpret_cast<TOOLTIPTEXTW*>(pNMHDR)->uFlags
                            : reinterpret_cast<TOOLTIPTEXTA*>(pNMHDR)->uFlags;
    UINT tool = id;
    if ((flags & TTF_IDISHWND) != 0) {
        tool = static_cast<UINT>(::GetDlgCtrlID(reinterpret_cast<const QWidget*>(pNMHDR->idFrom)) &
                                 0xFFFF);
    }
    const std::string tip = ToolTipText(tool);
    if (wide) {
        auto* request = reinterpret_cast<TOOLTIPTEXTW*>(pNMHDR);
        const QString shown = CTextCodec::ToDisplay(tip);
        const qsizetype count = std::min<qsizetype>(shown.size(), kTipChars - 1);
        const int written = shown.left(count).toWCharArray(request->szText);
        request->szText[std::min<int>(written, kTipChars - 1)] = L'\0';
        request->lpszText = request->szText;
    } else {
        auto* request = reinterpret_cast<TOOLTIPTEXTA*>(pNMHDR);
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
    CDialog::OnDestroy();
}

void CGrimloreDlg::OnReuseWindow() {
    m_bReuseBrowserWindow = !m_bReuseBrowserWindow;
    m_toolBar.GetToolBarCtrl().CheckButton(kReuseWindowButton, m_bReuseBrowserWindow != FALSE);
}

void CGrimloreDlg::OnDisplayWebPage() {
    // The creature's page on the partner site comes with the browser integration.
}

void CGrimloreDlg::OnDownloadDataset() {
    // Downloading a dataset comes with the download dialog.
}

void CGrimloreDlg::OnAboutBox() {
    // The About box comes with the version information.
}

void CGrimloreDlg::OnHelpPage() {
    // The program's web page opens together with the About box's links.
}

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
        if (name != m_dataset.m_typeNames.end()) {
            names.push_back(name->second);
        }
    }
    m_typeCombo.AddStrings(std::move(names));
    m_typeCombo.SetCurSel(0);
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
    for (const CreatureRecord* record : *records) {
        const std::optional<std::string_view> name = record->Find("name");
        if (name.has_value()) {
            names.emplace_back(*name);
            shown.push_back(const_cast<CreatureRecord*>(record));
        }
    }
    const bool added = !names.empty() && m_nameCombo.AddStrings(std::move(names), shown) > 0;
    if (added) {
        m_nameCombo.SetCurSel(0);
        OnSelchangeName();
    }
}

void CGrimloreDlg::OnSelchangeName() {
    // Every caption style below repaints its label at once; the window is painted once
    // instead, with the whole sheet in place.
    const bool updates = updatesEnabled();
    setUpdatesEnabled(false);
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

        for (CStyledLabel* label : m_standingLabelRow) {
            label->SetTextColor(kBlack);
            label->SetBold(FALSE);
        }
        for (int j = 0; j < kStandingRows && j < static_cast<int>(m_standingLabelRow.size()); ++j) {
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
            NameStandingsRow(j, known ? CCreatureSheet::DamageTypeAt(static_cast<int>(entry)).name
                                      : "Standing " + std::to_string(j + 1));
        }
    }
    UpdateData(FALSE);
}

const QIcon& CGrimloreDlg::StandingIcon(int iconId) const {
    switch (iconId) {
        case 129:
            return m_hIconPiercing;
        case 130:
            return m_hIconSlashing;
        case 131:
            return m_hIconBludgeoning;
        case 132:
            return m_hIconFire;
        case 133:
            return m_hIconCold;
        case 134:
            return m_hIconAcid;
        case 135:
            return m_hIconElectricity;
        default:
            return m_hIconUnknown;
    }
}

void CGrimloreDlg::NameStandingsRow(int row, const std::string& name) {
    const QString shown = CTextCodec::ToDisplay(name);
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

void RefreshAfterReload(void* context) {
    auto* object = static_cast<CObject*>(context);
    if (object != nullptr && object->IsKindOf(RUNTIME_CLASS(CGrimloreDlg))) {
        static_cast<CGrimloreDlg*>(object)->FillTypeList();
    }
}

void CGrimloreDlg::OnRevertDataset() {
    RestoreChosenFile(kRevertCaption, kRevertPrompt, RestoreKind::Revert);
}

void CGrimloreDlg::OnOriginalDataset() {
    RestoreChosenFile(kOriginalCaption, kOriginalPrompt, RestoreKind::Original);
}

void CGrimloreDlg::RestoreChosenFile(unsigned captionId, unsigned promptId, RestoreKind kind) {
    m_chooseFileDlg.m_caption = LoadString(captionId);
    m_chooseFileDlg.m_prompt = LoadString(promptId);
    if (m_chooseFileDlg.DoModal() != IDOK) {
        return;
    }
    CWaitCursor wait;
    m_dataset.RestoreBackup(m_chooseFileDlg.m_choice, &RefreshAfterReload, ReloadContext(), kind);
}

std::string CGrimloreDlg::SelectedText(const CComboBox& combo) {
    std::string text;
    const int selected = combo.GetCurSel();
    if (selected != CB_ERR) {
        combo.GetLBText(selected, text);
    }
    return text;
}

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
