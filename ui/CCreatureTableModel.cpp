/*
 * Serves a CCreatureTable to a Qt view, turning its byte values into text, colours and header
 * data. Rebuild, SortBy and Filter change the table between the paired signals that Qt requires;
 * the view then asks data, which reads through CellText and Value down to SheetOf. SheetOf fills a
 * fixed cache keyed by creature index, which the const readers share and Rebuild empties.
 * TabSeparated takes the same path, so copied fields hold the text of the cells.
 */
#include "ui/CCreatureTableModel.h"

#include <QColor>
#include <QComboBox>
#include <QFont>
#include <QWidget>

#include "app/CTextCodec.h"
#include "sheet/CReadableColor.h"
#include "sheet/CStyledLabel.h"
#include "ui/CFindCreatureDlg.h"

namespace {

using T = CCreatureTable;

bool IsDamageType(int column) {
    // Relies on the damage-type columns standing together directly before kBestAttack, which is
    // itself left out.
    return column >= T::kFirstDamageType && column < T::kBestAttack;
}

// A value as one field of a tab-separated line.
QString AsField(QString text) {
    // Each character is replaced by one space, so a carriage return and line feed become two. Left
    // in, they would split the field or the line when pasted.
    for (QChar& c : text) {
        if (c == u'\t' || c == u'\n' || c == u'\r') {
            c = u' ';
        }
    }
    return text;
}

}  // namespace

// The view may be null: data and headerData test it before they take its palette or font.
CCreatureTableModel::CCreatureTableModel(QWidget* view) : QAbstractTableModel(view), m_view(view) {}

void CCreatureTableModel::ForgetSheets() {
    for (KeptSheet& kept : m_sheets) {
        // SIZE_MAX marks the slot as empty, so the next request for any creature fills it again.
        kept.creature = SIZE_MAX;
    }
}

void CCreatureTableModel::Rebuild(const CDataset& dataset) {
    beginResetModel();
    // The same index can mean another creature in the new dataset, so an old sheet must not answer
    // for it.
    ForgetSheets();
    // ListForms is the function Find Creature builds its own entries with, so both take their text
    // forms from one place.
    m_table.Rebuild(dataset, &CFindCreatureDlg::ListForms);
    endResetModel();
}

void CCreatureTableModel::SortBy(int column, bool descending) {
    // A layout change, not a reset, because the same rows remain in another order. Persistent
    // indexes are not updated here, so the caller has to put the selection right. Kept sheets stay
    // valid, being keyed by creature and not by row.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    m_table.SortBy(column, descending);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    // The accessible texts change for both the old and the new sorted column, so the whole header
    // is announced.
    emit headerDataChanged(Qt::Horizontal, 0, T::kColumns - 1);
}

void CCreatureTableModel::Filter(const std::string& text, int typeId) {
    // The number of rows can change, hence a full reset; the view loses its current row, and the
    // dialog chooses one again.
    beginResetModel();
    m_table.Filter(text, typeId);
    endResetModel();
}

const CCreatureSheet& CCreatureTableModel::SheetOf(size_t creature) const {
    // Each creature has one possible slot: 300 goes to 300 % 256 = 44, where it replaces creature
    // 44. The reference returned therefore holds only until another creature of that slot is asked
    // for or a rebuild comes.
    KeptSheet& kept = m_sheets[creature % kKeptSheets];
    if (kept.creature != creature) {
        m_table.FillSheetOf(creature, kept.sheet);
        kept.creature = creature;
    }
    return kept.sheet;
}

std::string_view CCreatureTableModel::Value(int row, int column) const {
    // Cells outside the shown rows or columns give an empty value. Use the result at once, as it
    // may refer to a kept sheet that a later call can refill.
    if (row < 0 || static_cast<size_t>(row) >= m_table.ShownCount() || column < 0 ||
        column >= T::kColumns) {
        return {};
    }
    const size_t creature = m_table.CreatureAt(static_cast<size_t>(row));
    return m_table.ValueOf(creature, SheetOf(creature), column);
}

QString CCreatureTableModel::CellText(int row, int column) const {
    return CTextCodec::ToDisplay(Value(row, column));
}

QString CCreatureTableModel::TabSeparated(const std::vector<int>& rows) const {
    QString text;
    for (int column = 0; column < T::kColumns; ++column) {
        text += QString::fromUtf8(T::Caption(column));
        text += column + 1 < T::kColumns ? u'\t' : u'\n';
    }
    for (const int row : rows) {
        for (int column = 0; column < T::kColumns; ++column) {
            // A row number out of range yields a line of empty fields, not an error.
            text += AsField(CellText(row, column));
            text += column + 1 < T::kColumns ? u'\t' : u'\n';
        }
    }
    return text;
}

int CCreatureTableModel::rowCount(const QModelIndex& parent) const {
    // Cells have no children, so a valid parent has no rows; the table is flat.
    return parent.isValid() ? 0 : static_cast<int>(m_table.ShownCount());
}

int CCreatureTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : T::kColumns;
}

QVariant CCreatureTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) {
        return {};
    }
    const int column = index.column();
    switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
        case Qt::ToolTipRole:
            // One text serves all three roles, so the tooltip gives the full value where a narrow
            // column cuts it off.
            return CellText(index.row(), column);
        case Qt::TextAlignmentRole:
            return T::KindOf(column) == T::ColumnKind::Number
                       ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                       : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
        case Qt::ForegroundRole: {
            if (!IsDamageType(column) || m_view == nullptr) {
                // An empty result leaves the colour to the view.
                return {};
            }
            // As the standings captions: the word's colour, readable on the view's background.
            const QPalette& palette = m_view->palette();
            const RgbColor color =
                CReadableColor::OnBackground(T::RatingColorOf(Value(index.row(), column)),
                                             CStyledLabel::ToRgb(palette.color(QPalette::Base)),
                                             CStyledLabel::ToRgb(palette.color(QPalette::Text)));
            return QColor(color.red, color.green, color.blue);
        }
        default:
            return {};
    }
}

QString CCreatureTableModel::OrderText(bool descending) {
    return descending ? QStringLiteral("descending") : QStringLiteral("ascending");
}

QVariant CCreatureTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Row headers, and sections out of range, are left to the base class.
    if (orientation != Qt::Horizontal || section < 0 || section >= T::kColumns) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    const QString caption = QString::fromUtf8(T::Caption(section));
    const bool sorted = m_table.SortColumn() == section;
    const QString order = QStringLiteral("sorted ") + OrderText(m_table.SortDescending());
    switch (role) {
        case Qt::DisplayRole:
            return caption;
        case Qt::AccessibleTextRole:
            // A sorted column with the caption "Level" reads "Level, sorted ascending".
            return sorted ? caption + QStringLiteral(", ") + order : caption;
        case Qt::AccessibleDescriptionRole:
            return sorted ? order : QString();
        case Qt::FontRole: {
            if (section != m_keySection || !m_keySectionShown || m_view == nullptr) {
                return {};
            }
            QFont font = m_view->font();
            font.setUnderline(true);
            font.setBold(true);
            return font;
        }
        default:
            return {};
    }
}

void CCreatureTableModel::SetKeySection(int section, bool shown) {
    // The dialog calls this on each filter and sort too; without the test the header would be
    // repainted for nothing.
    if (section == m_keySection && shown == m_keySectionShown) {
        return;
    }
    m_keySection = section;
    m_keySectionShown = shown;
    // Both the section left and the one entered change their font, so all sections are announced.
    emit headerDataChanged(Qt::Horizontal, 0, T::kColumns - 1);
}
