/*
 * Runs a filterable, sortable table of creatures: the model holds the rows, their order and the
 * filter, and the dialog holds the controls. A load goes from Refresh through the model's Rebuild
 * to FillTypeList and ApplyFilter, while typing or choosing a type enters at ApplyFilter alone.
 * Sorting by mouse or key ends in SortByHeader, which reorders the model and then finds the
 * current creature again. The header's keyboard column, m_keySection, reaches the model only
 * through MoveKeySection. OnInitDialog has to create the model and measure the layout before
 * Refresh and LayOut have any effect.
 */
#include "ui/CCreatureTableDlg.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTableView>
#include <algorithm>
#include <optional>

#include "app/CDataExchange.h"
#include "app/CStringTable.h"
#include "app/CTextCodec.h"
#include "app/CWaitCursor.h"
#include "report/CopyTextToClipboard.h"
#include "ui/CCreatureTableModel.h"
#include "ui/CGrimloreDlg.h"

namespace {

using T = CCreatureTable;

// Copying more rows than this shows the wait cursor.
constexpr size_t kRowsCopiedAtOnce = 10000;
// Pixels around a column's widest text.
constexpr int kColumnPadding = 16;

// A text as wide as the values a column mostly shows, to size it by.
const char* SampleOf(int column) {
    // Columns without a case are sized by their kind: a rating column for a rating word, the
    // others for a number of five digits.
    switch (column) {
        case T::kName:
            return "Venerable Thunder Gribble";
        case T::kType:
        case T::kSpawnType:
        case T::kAttackStyle:
            return "Crustacean Horror";
        case T::kBestAttack:
            return "Bludgeoning";
        default:
            return T::KindOf(column) == T::ColumnKind::Rating ? "Above Average" : "99999";
    }
}

}  // namespace

CCreatureTableDlg::CCreatureTableDlg(QWidget* parent) : CDialog(IDD, parent) {}

CCreatureTableDlg::~CCreatureTableDlg() = default;

BEGIN_MESSAGE_MAP(CCreatureTableDlg, CDialog)
ON_EN_CHANGE(CCreatureTableDlg::kTextId, &CCreatureTableDlg::OnChangeText)
ON_CBN_SELCHANGE(CCreatureTableDlg::kTypeId, &CCreatureTableDlg::OnSelchangeType)
ON_BN_CLICKED(CCreatureTableDlg::kShowId, &CCreatureTableDlg::OnShow)
ON_LBN_DBLCLK(CCreatureTableDlg::kTableId, &CCreatureTableDlg::OnShow)
END_MESSAGE_MAP()

void CCreatureTableDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kTextId, m_textEdit);
    DDX_Control(pDX, kTypeId, m_typeCombo);
    DDX_Control(pDX, kCountId, m_countLabel);
}

CGrimloreDlg* CCreatureTableDlg::MainWindow() const {
    return CGrimloreDlg::FromObject(GetOwner());
}

QTableView* CCreatureTableDlg::Table() const {
    // Null when the control is absent or is not a QTableView, so callers test the result;
    // SetColumnWidths relies on OnInitDialog having done so.
    return qobject_cast<QTableView*>(GetDlgItem(kTableId));
}

CCreatureTableModel* CCreatureTableDlg::Model() const {
    // The QPointer turns null by itself once the table, the model's parent, is destroyed.
    return m_model.data();
}

bool CCreatureTableDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    QTableView* table = Table();
    if (table == nullptr) {
        return true;
    }
    // The table becomes the model's parent and so destroys it; the dialog must not delete it.
    m_model = new CCreatureTableModel(table);
    table->setModel(m_model);
    table->installEventFilter(this);
    // Every row is one line high: the view then works out no row's height from its values.
    QHeaderView* rows = table->verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    // The font's height plus 4 pixels: a font 16 pixels high gives rows of 20.
    rows->setDefaultSectionSize(QFontMetrics(table->font()).height() + 4);
    QHeaderView* header = table->horizontalHeader();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    header->setHighlightSections(false);
    header->setSectionResizeMode(QHeaderView::Interactive);
    // A header takes no focus by default; with this both Tab and a click can give it the keyboard,
    // which HeaderKey needs.
    header->setFocusPolicy(Qt::StrongFocus);
    header->installEventFilter(this);
    QObject::connect(header, &QHeaderView::sectionClicked, this,
                     [this](int section) { SortByHeader(section); });
    // The header comes after the table in the order of Tab.
    if (QWidget* show = GetDlgItem(kShowId)) {
        QWidget::setTabOrder(table, header);
        QWidget::setTabOrder(header, show);
    }
    // Needs the model set above, because a header without sections has no widths to set.
    SetColumnWidths();

    // The layout as the template gives it, kept as the window is resized.
    const QSize window = size();
    const QRect grid = table->geometry();
    m_tableRightGap = window.width() - grid.x() - grid.width();
    m_tableBottomGap = window.height() - grid.y() - grid.height();
    if (QWidget* count = GetDlgItem(kCountId)) {
        m_countBottomGap = window.height() - count->y();
    }
    // Emptied so that running this again does not add to the earlier entries. The two vectors run
    // in parallel: gap i belongs to button i.
    m_buttons.clear();
    m_buttonGaps.clear();
    for (const int id : {kShowId, static_cast<int>(IDCANCEL)}) {
        if (QWidget* button = GetDlgItem(id)) {
            m_buttons.emplace_back(button);
            m_buttonGaps.emplace_back(window.width() - button->x(), window.height() - button->y());
        }
    }

    // Never so small that the buttons run over the table.
    setMinimumSize(window / 2);
    // Comes after the model and the controls are ready, since it fills the table, the type list
    // and the count together.
    Refresh();
    return true;
}

void CCreatureTableDlg::SetColumnWidths() {
    // Widths come from captions and sample texts, not from the data, so no creature's sheet has to
    // be worked out for them. With a caption 40 pixels wide, a caption font 15 high and a sample
    // 60 wide, the column gets max(55, 60) + 16 = 76 pixels.
    QTableView* table = Table();
    const QFontMetrics values(table->font());
    const QFontMetrics captions(table->horizontalHeader()->font());
    for (int column = 0; column < T::kColumns; ++column) {
        // Room for the sort indicator beside the caption.
        const int caption =
            captions.horizontalAdvance(QString::fromUtf8(T::Caption(column))) + captions.height();
        const int value = values.horizontalAdvance(QString::fromUtf8(SampleOf(column)));
        table->setColumnWidth(column, std::max(caption, value) + kColumnPadding);
    }
}

void CCreatureTableDlg::Open(CGrimloreDlg& main) {
    OpenBeside(main, kTableId);
}

void CCreatureTableDlg::Refresh() {
    CGrimloreDlg* main = MainWindow();
    if (!HasWindow() || main == nullptr || m_model == nullptr) {
        return;
    }
    // The type is remembered by its text, because its place in the list can differ in the new
    // dataset. The rebuild must then come before FillTypeList, which reads the types from the
    // model's table.
    const std::string type = SelectedType();
    m_model->Rebuild(main->m_dataset);
    FillTypeList(type);
    ApplyFilter();
}

void CCreatureTableDlg::FillTypeList(const std::string& type) {
    // Type t becomes item t + 1, after "All types"; ApplyFilter takes the 1 off again, so the
    // items must keep the order of Types(). A type that the dataset no longer has leaves item 0
    // chosen.
    m_typeCombo.ResetContent();
    m_typeCombo.AddString(LoadString(IDS_ALL_TYPES));
    int chosen = 0;
    const std::vector<std::string_view>& types = m_model->Table().Types();
    for (size_t t = 0; t < types.size(); ++t) {
        m_typeCombo.AddString(std::string(types[t]));
        if (chosen == 0 && types[t] == type) {
            chosen = static_cast<int>(t) + 1;
        }
    }
    m_typeCombo.SetCurSel(chosen);
}

std::string CCreatureTableDlg::SelectedType() const {
    // Both item 0 and no selection give an empty text.
    const int selected = m_typeCombo.GetCurSel();
    std::string text;
    // Item 0 is "All types".
    if (selected > 0) {
        m_typeCombo.GetLBText(selected, text);
    }
    return text;
}

void CCreatureTableDlg::OnChangeText() {
    ApplyFilter();
}

void CCreatureTableDlg::OnSelchangeType() {
    ApplyFilter();
}

void CCreatureTableDlg::ApplyFilter() {
    // A change of the controls before OnInitDialog has made the model is ignored.
    if (m_model == nullptr) {
        return;
    }
    const int selected = m_typeCombo.GetCurSel();
    // Item 3 of the list is type 2; item 0 or no selection lifts the limit.
    const int typeId = selected > 0 ? selected - 1 : T::kAllTypes;
    m_model->Filter(m_textEdit.GetWindowText(), typeId);
    // The first row is the one Enter shows.
    if (QTableView* table = Table(); table != nullptr && m_model->rowCount() > 0) {
        // The model's reset has dropped the view's current row and selection, so they are set
        // anew. When no row is left there is no current one, and OnShow does nothing.
        table->selectionModel()->setCurrentIndex(
            m_model->index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    ShowSortOrder();
    ShowCount();
}

void CCreatureTableDlg::ShowCount() {
    m_countLabel.SetWindowText(T::CountText(m_model->Table().ShownCount()));
}

void CCreatureTableDlg::SortByHeader(int column) {
    QTableView* table = Table();
    if (m_model == nullptr || table == nullptr || column < 0 || column >= T::kColumns) {
        return;
    }
    const CCreatureTable& rows = m_model->Table();
    // A newly chosen column starts ascending; the column already sorted by is reversed. Three
    // clicks on one new header thus give ascending, descending, ascending.
    const bool descending = rows.SortColumn() == column && !rows.SortDescending();
    // The current creature stays current, wherever it goes.
    const QModelIndex current = table->currentIndex();
    // Remembered by the creature's index, not by its row, since the sort moves rows. SIZE_MAX
    // stands for no current row.
    const size_t creature =
        current.isValid() ? rows.CreatureAt(static_cast<size_t>(current.row())) : SIZE_MAX;
    {
        CWaitCursor wait;
        m_model->SortBy(column, descending);
    }
    // The model does not remap the selection when it sorts, so the selected row numbers now hold
    // other creatures. The old selection is dropped, and just the current creature's row is
    // selected again below.
    table->clearSelection();
    for (size_t row = 0; creature != SIZE_MAX && row < rows.ShownCount(); ++row) {
        if (rows.CreatureAt(row) == creature) {
            // The old index still gives its column after the sort, as a QModelIndex keeps plain
            // row and column numbers; its row is out of date by now.
            const QModelIndex index = m_model->index(static_cast<int>(row), current.column());
            table->selectionModel()->setCurrentIndex(
                index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            table->scrollTo(index);
            break;
        }
    }
    // A mouse click moves the keyboard's column too, so that arrow keys go on from the column last
    // sorted. ShowSortOrder passes it to the model.
    m_keySection = column;
    ShowSortOrder();
}

void CCreatureTableDlg::ShowSortOrder() {
    QTableView* table = Table();
    if (m_model == nullptr || table == nullptr) {
        return;
    }
    const CCreatureTable& rows = m_model->Table();
    const int column = rows.SortColumn();
    const Qt::SortOrder order = rows.SortDescending() ? Qt::DescendingOrder : Qt::AscendingOrder;
    // This just draws the arrow; the sorting itself is done by the model in SortByHeader.
    table->horizontalHeader()->setSortIndicator(column, order);
    table->setAccessibleDescription(
        column == T::kNoColumn ? QStringLiteral("In the order of the Type and Name lists")
                               : QStringLiteral("Sorted by %1, %2")
                                     .arg(QString::fromUtf8(T::Caption(column)),
                                          CCreatureTableModel::OrderText(rows.SortDescending())));
    // The column stays the same, but the header's accessible name has to be built again with the
    // new order.
    MoveKeySection(m_keySection);
}

void CCreatureTableDlg::MoveKeySection(int section) {
    QTableView* table = Table();
    if (m_model == nullptr || table == nullptr) {
        return;
    }
    // Left on column 0 asks for -1 and stays at 0; Right on the last column stays there likewise.
    m_keySection = std::clamp(section, 0, T::kColumns - 1);
    QHeaderView* header = table->horizontalHeader();
    // The column is marked only while the header has the focus, so the mark goes when the focus
    // leaves.
    m_model->SetKeySection(m_keySection, header->hasFocus());
    // What a screen reader says of the header: the column the keyboard is on, and its order.
    QString name = QString::fromUtf8(T::Caption(m_keySection)) + QStringLiteral(" column header");
    if (m_model->Table().SortColumn() == m_keySection) {
        name += QStringLiteral(", sorted ") +
                CCreatureTableModel::OrderText(m_model->Table().SortDescending());
    }
    header->setAccessibleName(name);
    if (header->hasFocus()) {
        // Into view: the part of the table under that column.
        const int left = header->sectionPosition(m_keySection);
        const int right = left + header->sectionSize(m_keySection);
        QScrollBar* bar = table->horizontalScrollBar();
        const int shown = table->viewport()->width();
        if (left < bar->value()) {
            bar->setValue(left);
        } else if (right > bar->value() + shown) {
            bar->setValue(right - shown);
        }
    }
}

bool CCreatureTableDlg::HeaderKey(QKeyEvent* event) {
    // Arrows and Enter on the keypad carry this modifier and count as plain keys. With Ctrl, Shift
    // or Alt held, the key is left to the usual handling.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (modifiers != Qt::NoModifier) {
        return false;
    }
    switch (event->key()) {
        case Qt::Key_Left:
            MoveKeySection(m_keySection - 1);
            return true;
        case Qt::Key_Right:
            MoveKeySection(m_keySection + 1);
            return true;
        case Qt::Key_Home:
            MoveKeySection(0);
            return true;
        case Qt::Key_End:
            MoveKeySection(T::kColumns - 1);
            return true;
        case Qt::Key_Space:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // A held key would flip the order at each repeat. Repeats are still reported as
            // handled, so that a repeated Enter does not go on to the dialog and show a creature.
            if (!event->isAutoRepeat()) {
                SortByHeader(m_keySection);
            }
            return true;
        default:
            return false;
    }
}

bool CCreatureTableDlg::eventFilter(QObject* watched, QEvent* event) {
    QTableView* table = Table();
    if (table != nullptr && watched == table->horizontalHeader()) {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
            // Same column, called because the focus has changed and the mark depends on it. The
            // event still goes on to the header.
            MoveKeySection(m_keySection);
        } else if (event->type() == QEvent::KeyPress && HeaderKey(static_cast<QKeyEvent*>(event))) {
            return true;
        }
    } else if (table != nullptr && watched == table && event->type() == QEvent::KeyPress &&
               static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
        // Taken before the view sees it, because the view's own copy would put just the current
        // cell on the clipboard. Returning true stops that.
        CopySelectedRows();
        return true;
    }
    return CDialog::eventFilter(watched, event);
}

void CCreatureTableDlg::CopySelectedRows() {
    QTableView* table = Table();
    if (m_model == nullptr || table == nullptr) {
        return;
    }
    std::vector<int> rows;
    for (const QModelIndex& index : table->selectionModel()->selectedRows()) {
        rows.push_back(index.row());
    }
    // With nothing selected the clipboard keeps what it had.
    if (rows.empty()) {
        return;
    }
    // The selection model promises no order: rows reported as 7, 2, 5 are copied as 2, 5, 7.
    std::sort(rows.begin(), rows.end());
    // The optional lets the cursor be made conditionally and still last until the function ends,
    // past the copying. Exactly 10000 rows do not show it.
    std::optional<CWaitCursor> wait;
    if (rows.size() > kRowsCopiedAtOnce) {
        wait.emplace();
    }
    CopyTextToClipboard(CTextCodec::FromDisplay(m_model->TabSeparated(rows)).c_str(), this);
}

void CCreatureTableDlg::OnShow() {
    CGrimloreDlg* main = MainWindow();
    QTableView* table = Table();
    if (main == nullptr || table == nullptr || m_model == nullptr ||
        !table->currentIndex().isValid()) {
        return;
    }
    const CCreatureTable& rows = m_model->Table();
    // Sorting and filtering change what a row holds, so the row is first turned into the
    // creature's index and that into its record.
    main->ShowCreature(
        rows.RecordOf(rows.CreatureAt(static_cast<size_t>(table->currentIndex().row()))));
}

void CCreatureTableDlg::OnOK() {
    // The base class's OnOK is not called: Enter here shows the creature and nothing more.
    OnShow();
}

void CCreatureTableDlg::OnCancel() {
    DestroyWindow();
}

void CCreatureTableDlg::resizeEvent(QResizeEvent* event) {
    CDialog::resizeEvent(event);
    LayOut();
}

void CCreatureTableDlg::LayOut() {
    QTableView* table = Table();
    // A resize can come before OnInitDialog has measured the gaps; the empty button list tells
    // that, and the template's layout is left alone.
    if (table == nullptr || m_buttons.empty()) {
        return;
    }
    const QSize window = size();
    const QRect grid = table->geometry();
    // The top left corner stays and the gaps are kept. In a window 600 wide, a table at x = 10 and
    // 480 wide has a right gap of 110; at 700 wide it becomes 700 - 10 - 110 = 580. A window
    // smaller than the gaps gives a size of 0, not a negative one.
    table->setGeometry(grid.x(), grid.y(), std::max(0, window.width() - grid.x() - m_tableRightGap),
                       std::max(0, window.height() - grid.y() - m_tableBottomGap));
    if (QWidget* count = GetDlgItem(kCountId)) {
        // Only the height changes; the count stays at its left position.
        count->move(count->x(), window.height() - m_countBottomGap);
    }
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        if (m_buttons[i] != nullptr) {
            m_buttons[i]->move(window.width() - m_buttonGaps[i].x(),
                               window.height() - m_buttonGaps[i].y());
        }
    }
}
