/*
 * Lists the creatures that a typed text finds and shows the chosen one in the main window. Refresh
 * rebuilds the finder from the main window's dataset; ListMatches runs after it and after each
 * change of the text, refilling the list, the count and the accessible texts. Every list item
 * carries the record pointer of its finder entry, which OnShow passes on, so a rebuild must be
 * followed by a new listing.
 */
#include "ui/CFindCreatureDlg.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QString>
#include <string>

#include "app/CComboBoxModel.h"
#include "app/CDataExchange.h"
#include "app/CTextCodec.h"
#include "ui/CGrimloreDlg.h"

namespace {

// "Name (Type)", each part shown as the lists show it.
std::string ItemText(const CCreatureFinder& finder, const CCreatureFinder::Entry& entry) {
    // Name and type are decoded apart, since bytes that are not valid UTF-8 in one would change
    // how the other is read once joined.
    return CTextCodec::FromDisplay(CTextCodec::ToDisplay(CCreatureFinder::NameOf(entry)) +
                                   QStringLiteral(" (") +
                                   CTextCodec::ToDisplay(finder.TypeOf(entry)) + u')');
}

}  // namespace

CFindCreatureDlg::CFindCreatureDlg(QWidget* parent) : CDialog(IDD, parent) {}

CCreatureFinder::TextForms CFindCreatureDlg::ListForms(std::string_view bytes) {
    const QString shown = CTextCodec::ToDisplay(bytes);
    const QString key = CComboBoxModel::SortKeyOf(shown);
    CCreatureFinder::TextForms forms;
    // QString counts its size in UTF-16 units, the same units assign copies, so a character made
    // of two units is kept whole.
    forms.sortKey.assign(QStringView(key).utf16(), static_cast<size_t>(key.size()));
    forms.typed = CTextCodec::ToUtf8(bytes);
    return forms;
}

CFindCreatureDlg::~CFindCreatureDlg() = default;

BEGIN_MESSAGE_MAP(CFindCreatureDlg, CDialog)
ON_EN_CHANGE(CFindCreatureDlg::kTextId, &CFindCreatureDlg::OnChangeText)
ON_BN_CLICKED(CFindCreatureDlg::kShowId, &CFindCreatureDlg::OnShow)
ON_LBN_DBLCLK(CFindCreatureDlg::kListId, &CFindCreatureDlg::OnShow)
END_MESSAGE_MAP()

void CFindCreatureDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kTextId, m_textEdit);
    DDX_Control(pDX, kListId, m_list);
    DDX_Control(pDX, kCountId, m_countLabel);
}

CGrimloreDlg* CFindCreatureDlg::MainWindow() const {
    return CGrimloreDlg::FromObject(GetOwner());
}

bool CFindCreatureDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    Refresh();
    return true;  // the framework gives the focus to the text box
}

void CFindCreatureDlg::Open(CGrimloreDlg& main) {
    if (OpenBeside(main, kTextId)) {
        // Selecting the old text lets the next typing replace it.
        m_textEdit.SetSel(0, -1);
    }
}

void CFindCreatureDlg::Refresh() {
    CGrimloreDlg* main = MainWindow();
    // While the dialog is closed nothing is rebuilt; OnInitDialog does it at the next opening.
    if (!HasWindow() || main == nullptr) {
        return;
    }
    m_finder.Rebuild(main->m_dataset, &ListForms);
    // The typed text is untouched, so the same search runs over the new data.
    ListMatches();
}

void CFindCreatureDlg::OnChangeText() {
    ListMatches();
}

void CFindCreatureDlg::ListMatches() {
    const std::string text = m_textEdit.GetWindowText();
    const CCreatureFinder::Matches matches = m_finder.Find(text, kMostShown);
    QListWidget* list = m_list.ListWidget();
    if (list != nullptr) {
        // Keeps the list from repainting for each item added. No path may leave the method before
        // updates are switched on again below.
        list->setUpdatesEnabled(false);
    }
    m_list.ResetContent();
    for (const CCreatureFinder::Entry* entry : matches.shown) {
        // The item data takes a pointer to non-const; OnShow casts it back to const, and nothing
        // here writes through it.
        m_list.AddString(ItemText(m_finder, *entry), const_cast<CreatureRecord*>(entry->record));
    }
    // The first match is the one Enter shows.
    m_list.SetCurSel(matches.shown.empty() ? -1 : 0);
    if (list != nullptr) {
        list->setUpdatesEnabled(true);
    }
    // With no text typed the visible line stays blank, whatever the search returned; the spoken
    // text then uses kNothingTypedText.
    const std::string count = text.empty() ? std::string() : CCreatureFinder::CountText(matches);
    m_countLabel.SetWindowText(count);
    // A screen reader gets the count, or what to do while nothing is typed, as the line's name
    // and as the list's description; each change of them is announced to it.
    const QString spoken = QString::fromUtf8(count.empty() ? kNothingTypedText : count.c_str());
    if (QWidget* label = m_countLabel.GetSafeHwnd()) {
        label->setAccessibleName(spoken);
    }
    if (list != nullptr) {
        list->setAccessibleDescription(spoken);
    }
}

void CFindCreatureDlg::OnShow() {
    CGrimloreDlg* main = MainWindow();
    const int selected = m_list.GetCurSel();
    // Nothing is selected when the last search had no matches.
    if (main == nullptr || selected == LB_ERR) {
        return;
    }
    main->ShowCreature(static_cast<const CreatureRecord*>(m_list.GetItemDataPtr(selected)));
}

void CFindCreatureDlg::OnOK() {
    OnShow();
}

void CFindCreatureDlg::OnCancel() {
    DestroyWindow();
    // The finder stays empty until the next opening, when OnInitDialog fills it again through
    // Refresh.
    m_finder.Clear();
}

void CFindCreatureDlg::keyPressEvent(QKeyEvent* event) {
    QWidget* text = m_textEdit.GetSafeHwnd();
    // The find key pressed inside the dialog returns to the text box, ready for a new search.
    if (event->keyCombination() == kFindKey && text != nullptr) {
        GotoDlgCtrl(text);
        m_textEdit.SetSel(0, -1);
        return;
    }
    // Down on the keypad counts as plain Down.
    const bool plainDown = event->key() == Qt::Key_Down &&
                           (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    // Down moves into the list only from the text box and only when there is an item to land on;
    // elsewhere the base class gets it.
    if (plainDown && text != nullptr && focusWidget() == text && m_list.GetCount() > 0) {
        if (m_list.GetCurSel() == LB_ERR) {
            m_list.SetCurSel(0);
        }
        GotoDlgCtrl(m_list.GetSafeHwnd());
        return;
    }
    CDialog::keyPressEvent(event);
}
