#pragma once

#include <QPointer>
#include <string>
#include <vector>

#include "app/CComboBox.h"
#include "app/CDialog.h"
#include "app/CEdit.h"
#include "resources/Resource.h"

class CCreatureTableModel;
class CGrimloreDlg;
class QHeaderView;
class QTableView;

// "Creature Table": a modeless, resizable dialog of the main window that lists every creature
// Find Creature can find, one row each, with its name, type and the sheet's values in columns.
// A click on a column's header, or Space or Enter on the header when it has the keyboard focus
// (Left and Right go from column to column), sorts by that column; doing it again reverses the
// order. The text box shows only the creatures whose names hold its text, the type list only
// those of one type; the count under the table says how many rows are shown. "&Show" (also
// Enter in the table, and a double click on a row) shows the row's creature in the main window
// as Find Creature does; Ctrl+C copies the selected rows as tab-separated text under a header
// line. The table follows every reload of the dataset. Its window is a child of the main
// window, so it is greyed while the main window is; it does nothing unless its owner is the
// main window.
class CCreatureTableDlg : public CDialog {
    Q_OBJECT
    DECLARE_MESSAGE_MAP()

  public:
    enum { IDD = IDD_CREATURE_TABLE_DIALOG };
    static constexpr int kTextId = IDC_TABLE_TEXT;
    static constexpr int kTypeId = IDC_TABLE_TYPE;
    static constexpr int kTableId = IDC_TABLE_GRID;
    static constexpr int kCountId = IDC_TABLE_COUNT;
    static constexpr int kShowId = IDC_TABLE_SHOW;
    // Opens the dialog from the main window.
    static constexpr QKeyCombination kTableKey = Qt::CTRL | Qt::Key_T;

    explicit CCreatureTableDlg(QWidget* parent = nullptr);
    ~CCreatureTableDlg() override;

    // Opens the dialog beside `main`, or brings it to the front when it is open; the table
    // then has the focus.
    void Open(CGrimloreDlg& main);
    // Takes the main window's dataset anew, after a reload, keeping the sort, the text and the
    // type (when the dataset still has it).
    void Refresh();
    // Sorts by `column` as a click on its header does: ascending, or reversed when it sorts by
    // it already.
    void SortByHeader(int column);
    // Puts the header line and the selected rows, in the table's order, on the clipboard.
    void CopySelectedRows();

    QTableView* Table() const;
    CCreatureTableModel* Model() const;

    CEdit m_textEdit;
    CComboBox m_typeCombo;
    CWnd m_countLabel;

  protected:
    void DoDataExchange(CDataExchange* pDX) override;
    bool OnInitDialog() override;
    // Enter with no button to take it shows the chosen creature.
    void OnOK() override;
    // "Close", Esc and the close box destroy the window.
    void OnCancel() override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    void OnChangeText();
    void OnSelchangeType();
    void OnShow();

  private:
    // The owner when it is the main window, else null.
    CGrimloreDlg* MainWindow() const;
    // Lists "All types" and the table's types, choosing `type` when it is among them.
    void FillTypeList(const std::string& type);
    std::string SelectedType() const;
    void ApplyFilter();
    void ShowCount();
    // Tells the table and its header which column sorts, and which way.
    void ShowSortOrder();
    // The header's keyboard column moves to `section` (kept within the columns).
    void MoveKeySection(int section);
    bool HeaderKey(QKeyEvent* event);
    void SetColumnWidths();
    // The table takes the room the window gives; the count and the buttons stay under it.
    void LayOut();

    QPointer<CCreatureTableModel> m_model;
    int m_keySection = 0;
    // The distance of the table's right and bottom edges, the count's top and the buttons'
    // tops from the window's right and bottom edges, as the template lays them out.
    int m_tableRightGap = 0;
    int m_tableBottomGap = 0;
    int m_countBottomGap = 0;
    std::vector<QPointer<QWidget>> m_buttons;
    std::vector<QPoint> m_buttonGaps;
};
