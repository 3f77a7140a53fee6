/*
 * Holds a drop-down list's texts in two stores: m_rows, which the combo box displays, and
 * m_waiting, where additions to a sorted list stay until Flush merges them. Add works out a new
 * item's final place at once through m_waitingOrder, while AddMany just marks the waiting items
 * unordered and leaves the sorting to Flush. Insert, Remove and FindExact flush first, so they
 * work on the whole list in m_rows. Items live on the heap and change hands by unique_ptr, which
 * keeps raw pointers to them valid through sorting and merging.
 */
#include "app/CComboBoxModel.h"

#include <QComboBox>
#include <QTimer>
#include <algorithm>
#include <array>
#include <iterator>

#include "app/CTextCodec.h"
#include "platform/CParallelShares.h"

namespace {

// AddMany makes its items on up to this many threads, each making at least kItemsPerShare.
constexpr size_t kMaxShares = 4;
constexpr size_t kItemsPerShare = 16384;

// The view borrows the key's own storage, so the key must stay alive and unchanged while the view
// is in use.
std::u16string_view Units(const QString& key) {
    return {QStringView(key).utf16(), static_cast<size_t>(key.size())};
}

}  // namespace

// The combo box becomes the model's parent: it deletes the model with itself, and Combo() finds it
// again that way.
CComboBoxModel::CComboBoxModel(bool sorted, QComboBox* combo)
    : QAbstractListModel(combo), m_sorted(sorted) {}

CComboBoxModel::~CComboBoxModel() = default;

CComboBoxModel* CComboBoxModel::Of(QComboBox* combo) {
    if (combo == nullptr) {
        return nullptr;
    }
    if (auto* model = qobject_cast<CComboBoxModel*>(combo->model())) {
        return model;
    }
    return Install(combo, false);
}

CComboBoxModel* CComboBoxModel::Install(QComboBox* combo, bool sorted) {
    auto* model = new CComboBoxModel(sorted, combo);
    combo->setModel(model);
    combo->setCurrentIndex(-1);
    return model;
}

QComboBox* CComboBoxModel::Combo() const {
    // Qualified because the model classes' parent(index) hides QObject's.
    return qobject_cast<QComboBox*>(QObject::parent());
}

QString CComboBoxModel::SortKeyOf(const QString& display) {
    return display.toCaseFolded();
}

// Plain comparison by UTF-16 unit, with no locale. Add's binary search and Flush's merge rely on
// it agreeing with the order CSortKey gives the waiting items.
bool CComboBoxModel::KeyLess(const QString& a, const QString& b) {
    return a.compare(b) < 0;
}

// AddMany runs this on several threads at once, so it may read m_sorted but must not touch the
// rows or the waiting items. The key stays empty in an unsorted list.
std::unique_ptr<CComboBoxModel::Item> CComboBoxModel::MakeItem(std::string bytes) const {
    auto item = std::make_unique<Item>();
    item->bytes = std::move(bytes);
    item->display = CTextCodec::ToDisplay(item->bytes);
    if (m_sorted) {
        item->key = SortKeyOf(item->display);
    }
    return item;
}

// Waiting items are left out, because views have not been told of them yet; Count() includes them.
int CComboBoxModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant CComboBoxModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= static_cast<int>(m_rows.size())) {
        return {};
    }
    if (role == Qt::DisplayRole || role == Qt::EditRole || role == Qt::AccessibleTextRole) {
        return m_rows[static_cast<size_t>(index.row())]->display;
    }
    return {};
}

int CComboBoxModel::Count() const {
    return static_cast<int>(m_rows.size() + m_waiting.size());
}

void CComboBoxModel::Clear() {
    beginResetModel();
    m_rows.clear();
    m_waitingOrder.Clear();
    m_waiting.clear();
    // A flush that is already queued may stay queued: it returns early when nothing waits, or
    // merges whatever has been added since.
    m_waitingUnordered = false;
    m_lastAdded = nullptr;
    m_lastAddedIndex = -1;
    endResetModel();
    if (QComboBox* combo = Combo()) {
        combo->setCurrentIndex(-1);
    }
}

int CComboBoxModel::Add(const std::string& bytes) {
    if (!m_sorted) {
        return Insert(-1, bytes);
    }
    if (m_waitingUnordered) {
        Flush();  // the place of this item needs every earlier one in order
    }
    std::unique_ptr<Item> item = MakeItem(bytes);
    const auto after = [](const QString& key, const std::unique_ptr<Item>& other) {
        return KeyLess(key, other->key);
    };
    // The upper bound puts the new item after rows with an equal key. With rows "ant", "cat" and
    // "bee" waiting, adding "cow" gives 2 here and 1 among the waiting items, so index 3 in the
    // whole list.
    const auto inRows = std::upper_bound(m_rows.begin(), m_rows.end(), item->key, after);
    if (m_waiting.size() == m_waiting.capacity()) {
        // Grown before the index takes the item, so that it never holds one that is not owned.
        m_waiting.reserve(std::max<size_t>(16, m_waiting.capacity() * 2));
    }
    // Every waiting item with an equal key was added earlier, so it sorts before this one.
    const size_t inWaiting = m_waitingOrder.Insert(
        CSortKey::Make(Units(item->key), static_cast<uint32_t>(m_waiting.size())));
    const int index = static_cast<int>(static_cast<size_t>(inRows - m_rows.begin()) + inWaiting);
    m_lastAdded = item.get();
    m_lastAddedIndex = index;
    m_waiting.push_back(std::move(item));
    QueueFlush();
    return index;
}

void CComboBoxModel::QueueFlush() {
    if (!m_flushQueued) {
        m_flushQueued = true;
        // A zero timer fires once control is back in the event loop, so a burst of additions
        // shares one merge. Passing this as the context drops the call if the model is destroyed
        // first.
        QTimer::singleShot(0, this, [this]() { Flush(); });
    }
}

void CComboBoxModel::AddMany(std::vector<std::string> texts, const std::vector<void*>& data) {
    if (texts.empty()) {
        return;
    }
    // Many items are made by several threads at once, each its own share: the texts are
    // converted and case-folded without touching the list.
    std::vector<std::unique_ptr<Item>> items(texts.size());
    auto makeItems = [this, &texts, &data, &items](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i) {
            // Each index belongs to one share and the vectors keep their size, so the threads need
            // no lock. Texts beyond the end of data get a null pointer.
            items[i] = MakeItem(std::move(texts[i]));
            items[i]->data = i < data.size() ? data[i] : nullptr;
        }
    };
    // With 40,000 texts at most two shares are possible, since a third would leave each with fewer
    // than 16,384.
    CParallelShares::Run(texts.size(), kItemsPerShare, kMaxShares, makeItems);
    if (!m_sorted) {
        Flush();
        InsertRows(static_cast<int>(m_rows.size()), std::move(items));
        return;
    }
    // Growing to at least double the capacity keeps many small bulk additions from copying the
    // waiting list each time.
    if (m_waiting.capacity() < m_waiting.size() + items.size()) {
        m_waiting.reserve(std::max(m_waiting.size() + items.size(), m_waiting.capacity() * 2));
    }
    for (std::unique_ptr<Item>& item : items) {
        m_waiting.push_back(std::move(item));
    }
    m_waitingUnordered = true;
    // The places of the new items are unknown until they are sorted, so ItemAt must not take its
    // shortcut.
    m_lastAdded = nullptr;
    m_lastAddedIndex = -1;
    QueueFlush();
}

int CComboBoxModel::Insert(int index, const std::string& bytes) {
    // Merging first makes index count the waiting items too.
    Flush();
    const int count = static_cast<int>(m_rows.size());
    if (index < -1 || index > count) {
        return -1;
    }
    const int at = index == -1 ? count : index;
    std::vector<std::unique_ptr<Item>> items;
    items.push_back(MakeItem(bytes));
    InsertRows(at, std::move(items));
    return at;
}

void CComboBoxModel::InsertRows(int at, std::vector<std::unique_ptr<Item>> items) {
    QComboBox* combo = Combo();
    // Read before the rows change, since the combo box may select a row by itself during the
    // insertion.
    const bool hadSelection = combo != nullptr && combo->currentIndex() >= 0;
    // Inclusive, as beginInsertRows expects: three items at row 2 end at row 4. An empty vector
    // would give a last row before the first.
    const int last = at + static_cast<int>(items.size()) - 1;
    beginInsertRows(QModelIndex(), at, last);
    m_rows.insert(m_rows.begin() + at, std::make_move_iterator(items.begin()),
                  std::make_move_iterator(items.end()));
    endInsertRows();
    // QComboBox selects the first item put into an empty list; this list does not.
    if (combo != nullptr && !hadSelection) {
        combo->setCurrentIndex(-1);
    }
    m_lastAdded = m_rows[static_cast<size_t>(last)].get();
    m_lastAddedIndex = last;
}

bool CComboBoxModel::Remove(int index) {
    Flush();
    if (index < 0 || index >= static_cast<int>(m_rows.size())) {
        return false;
    }
    beginRemoveRows(QModelIndex(), index, index);
    m_rows.erase(m_rows.begin() + index);
    endRemoveRows();
    // The remembered item may be the one just destroyed, and even if it is not, its index may have
    // shifted.
    m_lastAdded = nullptr;
    m_lastAddedIndex = -1;
    return true;
}

std::vector<std::unique_ptr<CComboBoxModel::Item>> CComboBoxModel::SortedByKey(
    std::vector<std::unique_ptr<Item>> items) {
    // Equal keys stay in the order given. The keys' first units are compared from one array,
    // which is much quicker than following every key to its text.
    std::vector<CSortKey> entries;
    entries.reserve(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        // std::sort does not keep equal keys in order by itself, so each entry carries its item's
        // place. Keys "b", "a", "b" come out as places 1, 0, 2.
        entries.push_back(CSortKey::Make(Units(items[i]->key), static_cast<uint32_t>(i)));
    }
    std::sort(entries.begin(), entries.end(), CSortKey::Less());
    std::vector<std::unique_ptr<Item>> sorted;
    sorted.reserve(items.size());
    for (const CSortKey& entry : entries) {
        sorted.push_back(std::move(items[entry.index]));
    }
    return sorted;
}

void CComboBoxModel::Flush() {
    m_flushQueued = false;
    if (m_waiting.empty()) {
        return;
    }
    QComboBox* combo = Combo();
    const int selectedRow = combo != nullptr ? combo->currentIndex() : -1;
    // Remembers the selected item by address, because its row number may change when waiting items
    // are merged in before it.
    const Item* selected = selectedRow >= 0 && selectedRow < static_cast<int>(m_rows.size())
                               ? m_rows[static_cast<size_t>(selectedRow)].get()
                               : nullptr;
    std::vector<std::unique_ptr<Item>> sorted;
    // After AddMany the index lacks some items, so all the waiting ones are sorted afresh;
    // otherwise m_waitingOrder already lists them in order and they are just moved out.
    if (m_waitingUnordered) {
        sorted = SortedByKey(std::move(m_waiting));
        m_waitingUnordered = false;
        m_waiting.clear();
    } else {
        sorted.reserve(m_waiting.size());
        m_waitingOrder.ForEach([this, &sorted](const CSortKey& entry) {
            sorted.push_back(std::move(m_waiting[entry.index]));
        });
    }
    m_waitingOrder.Clear();
    m_waiting.clear();
    std::vector<std::unique_ptr<Item>> merged;
    merged.reserve(m_rows.size() + sorted.size());
    // Rows first among equal keys: they were added before every waiting item.
    std::merge(std::make_move_iterator(m_rows.begin()), std::make_move_iterator(m_rows.end()),
               std::make_move_iterator(sorted.begin()), std::make_move_iterator(sorted.end()),
               std::back_inserter(merged),
               [](const std::unique_ptr<Item>& a, const std::unique_ptr<Item>& b) {
                   return KeyLess(a->key, b->key);
               });
    // New rows can land anywhere among the old ones, so views get one reset instead of many
    // insertions. The reset loses the combo box's current index, which is set again below.
    beginResetModel();
    m_rows = std::move(merged);
    endResetModel();
    if (combo != nullptr) {
        int row = -1;
        if (selected != nullptr) {
            const auto it = std::find_if(m_rows.begin(), m_rows.end(),
                                         [selected](const auto& p) { return p.get() == selected; });
            row = static_cast<int>(it - m_rows.begin());
        }
        combo->setCurrentIndex(row);
    }
}

CComboBoxModel::Item* CComboBoxModel::ItemAt(int index) {
    if (index < 0 || index >= Count()) {
        return nullptr;
    }
    // Lets a caller attach data to the item it has just added without forcing a merge, which would
    // otherwise cost a linear step per item while a list is filled. A merge changes neither the
    // item's address nor its index in the whole list.
    if (index == m_lastAddedIndex && m_lastAdded != nullptr) {
        return m_lastAdded;
    }
    Flush();
    // In range after the flush, since m_rows then holds all Count() items.
    return m_rows[static_cast<size_t>(index)].get();
}

// The pointer stays valid through later additions and merges, until the item is removed or the
// list cleared.
const std::string* CComboBoxModel::Text(int index) {
    const Item* item = ItemAt(index);
    return item != nullptr ? &item->bytes : nullptr;
}

bool CComboBoxModel::SetData(int index, void* data) {
    Item* item = ItemAt(index);
    if (item == nullptr) {
        return false;
    }
    item->data = data;
    return true;
}

// found tells a missing item from one whose attached pointer is null.
void* CComboBoxModel::Data(int index, bool* found) {
    const Item* item = ItemAt(index);
    if (found != nullptr) {
        *found = item != nullptr;
    }
    return item != nullptr ? item->data : nullptr;
}

int CComboBoxModel::FindExact(int startAfter, const std::string& bytes) {
    Flush();
    const int count = static_cast<int>(m_rows.size());
    if (count == 0) {
        return -1;
    }
    const QString wanted = CTextCodec::ToDisplay(bytes).toCaseFolded();
    // With three items and startAfter 1, the rows are tried in the order 2, 0, 1, so the starting
    // item itself comes last. A startAfter out of range begins at row 0.
    const int first = startAfter < -1 || startAfter >= count ? 0 : startAfter + 1;
    for (int k = 0; k < count; ++k) {
        const int i = (first + k) % count;
        // Folded here and not taken from the key, which is empty in an unsorted list.
        if (m_rows[static_cast<size_t>(i)]->display.toCaseFolded() == wanted) {
            return i;
        }
    }
    return -1;
}
