#pragma once

#include <QAbstractTableModel>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "data/CCreatureTable.h"

class CDataset;
class QWidget;

// The Creature Table's rows for a table view: CCreatureTable's rows and columns, each value
// shown as the program shows text (UTF-8 where valid, else Windows-1252). Only the rows the
// view shows are asked for, and the sheets of the last rows asked for are kept, so that the
// view stays quick over any number of creatures. The damage-type columns paint their rating
// words in the standings' colours, readable on the view's palette.
class CCreatureTableModel : public QAbstractTableModel {
    Q_OBJECT

  public:
    // `view` is the widget whose palette the colours are made readable on.
    explicit CCreatureTableModel(QWidget* view);

    // Takes the creatures of `dataset` anew, keeping the sort and the filter.
    void Rebuild(const CDataset& dataset);
    void SortBy(int column, bool descending);
    void Filter(const std::string& text, int typeId);
    const CCreatureTable& Table() const { return m_table; }

    // The value of a cell of the rows shown, as bytes and as shown.
    std::string_view Value(int row, int column) const;
    QString CellText(int row, int column) const;
    // The header line and the rows given (rows shown, in the order given), tab-separated, one
    // line each ending in a line feed. Tabs and line breaks in a value become spaces.
    QString TabSeparated(const std::vector<int>& rows) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // "ascending" or "descending", as a screen reader is told the order of the sorted column.
    static QString OrderText(bool descending);

    // Sets which header section the keyboard is on, shown underlined while `shown`.
    void SetKeySection(int section, bool shown);

  private:
    // The sheet of `creature`, worked out when it is not among the last ones.
    const CCreatureSheet& SheetOf(size_t creature) const;
    void ForgetSheets();

    QWidget* m_view;
    CCreatureTable m_table;
    static constexpr size_t kKeptSheets = 256;
    struct KeptSheet {
        size_t creature = SIZE_MAX;
        CCreatureSheet sheet;
    };
    mutable std::array<KeptSheet, kKeptSheets> m_sheets;
    int m_keySection = -1;
    bool m_keySectionShown = false;
};
