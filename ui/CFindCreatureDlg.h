#pragma once

#include <cstddef>
#include <string_view>

#include "app/CDialog.h"
#include "app/CEdit.h"
#include "app/CListBox.h"
#include "data/CCreatureFinder.h"
#include "resources/Resource.h"

class CGrimloreDlg;

// "Find Creature": a modeless dialog of the main window. It lists the creatures of every type
// whose names hold the text typed, as "Name (Type)", in the order of the Type and Name lists,
// the first kMostShown of them, and says how many matched. The list follows every keystroke
// and every reload of the dataset. "&Show" (also Enter, and a double click on an item) shows
// the chosen creature in the main window as choosing it there would; Down in the text box goes
// to the list. The count is also the count line's accessible name and the list's accessible
// description. "Close", Esc and the close box close it. Its window is a child of the main
// window, so it is greyed while the main window is; it does nothing unless its owner is the
// main window.
class CFindCreatureDlg : public CDialog {
    Q_OBJECT
    DECLARE_MESSAGE_MAP()

  public:
    enum { IDD = IDD_FIND_CREATURE_DIALOG };
    static constexpr int kTextId = IDC_FIND_TEXT;
    static constexpr int kListId = IDC_FIND_LIST;
    static constexpr int kCountId = IDC_FIND_COUNT;
    static constexpr int kShowId = IDC_FIND_SHOW;
    // The most creatures listed: enough to pick from, few enough to list at every keystroke.
    static constexpr size_t kMostShown = 500;
    // What a screen reader hears of the count line, and of the list, while no text is typed.
    static constexpr char kNothingTypedText[] = "type part of a name to list creatures";
    // Opens the dialog from the main window; in the dialog, goes back to the text box.
    static constexpr QKeyCombination kFindKey = Qt::CTRL | Qt::Key_F;

    explicit CFindCreatureDlg(QWidget* parent = nullptr);
    ~CFindCreatureDlg() override;

    // The forms a name or type takes in the lists on screen: their sort key, and the text as
    // typed.
    static CCreatureFinder::TextForms ListForms(std::string_view bytes);

    // Opens the dialog beside `main`, or brings it to the front when it is open; the text box
    // then has the focus with its text selected.
    void Open(CGrimloreDlg& main);
    // Takes the main window's dataset anew, after a reload, and lists what the text finds in it.
    void Refresh();

    CEdit m_textEdit;
    CListBox m_list;
    CWnd m_countLabel;

  protected:
    void DoDataExchange(CDataExchange* pDX) override;
    bool OnInitDialog() override;
    // Enter with no button to take it shows the chosen creature.
    void OnOK() override;
    // "Close", Esc and the close box destroy the window.
    void OnCancel() override;
    void keyPressEvent(QKeyEvent* event) override;

    void OnChangeText();
    void OnShow();

  private:
    // The owner when it is the main window, else null.
    CGrimloreDlg* MainWindow() const;
    void ListMatches();

    CCreatureFinder m_finder;
};
