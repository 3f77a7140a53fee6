#include "app/CComboBoxModel.h"

#include <QComboBox>
#include <QTimer>
#include <algorithm>

#include "app/CTextCodec.h"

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
    return qobject_cast<QComboBox*>(QObject::parent());
}

bool CComboBoxModel::KeyLess(const QString& a, const QString& b) {
    return a.compare(b) < 0;
}

std::unique_ptr<CComboBoxModel::Item> CComboBoxModel::MakeItem(const std::string& bytes) const {
    auto item = std::make_unique<Item>();
    item->bytes = bytes;
    item->display = CTextCodec::ToDisplay(bytes);
    if (m_sorted) {
        item->key = item->display.toCaseFolded();
    }
    return item;
}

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
    m_waitingOrder.clear();
    m_waiting.clear();
    m_waitingBase = 0;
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
    std::unique_ptr<Item> item = MakeItem(bytes);
    item->order = m_waitingBase + m_waiting.size();
    const auto after = [](const QString& key, const std::unique_ptr<Item>& other) {
        return KeyLess(key, other->key);
    };
    const auto inRows = std::upper_bound(m_rows.begin(), m_rows.end(), item->key, after);
    if (m_waiting.size() == m_waiting.capacity()) {
        // Grown before the tree takes the item, so that it never holds one that is not owned.
        m_waiting.reserve(std::max<size_t>(16, m_waiting.capacity() * 2));
    }
    m_waitingOrder.insert(item.get());
    // Every waiting item with an equal key was added earlier, so it sorts before this one.
    const size_t inWaiting = m_waitingOrder.order_of_key(item.get());
    const int index = static_cast<int>(static_cast<size_t>(inRows - m_rows.begin()) + inWaiting);
    m_lastAdded = item.get();
    m_lastAddedIndex = index;
    m_waiting.push_back(std::move(item));
    if (!m_flushQueued) {
        m_flushQueued = true;
        QTimer::singleShot(0, this, [this]() { Flush(); });
    }
    return index;
}

int CComboBoxModel::Insert(int index, const std::string& bytes) {
    Flush();
    const int count = static_cast<int>(m_rows.size());
    if (index < -1 || index > count) {
        return -1;
    }
    const int at = index == -1 ? count : index;
    QComboBox* combo = Combo();
    const bool hadSelection = combo != nullptr && combo->currentIndex() >= 0;
    beginInsertRows(QModelIndex(), at, at);
    m_rows.insert(m_rows.begin() + at, MakeItem(bytes));
    endInsertRows();
    // QComboBox selects the first item put into an empty list; this list does not.
    if (combo != nullptr && !hadSelection) {
        combo->setCurrentIndex(-1);
    }
    m_lastAdded = m_rows[static_cast<size_t>(at)].get();
    m_lastAddedIndex = at;
    return at;
}

bool CComboBoxModel::Remove(int index) {
    Flush();
    if (index < 0 || index >= static_cast<int>(m_rows.size())) {
        return false;
    }
    beginRemoveRows(QModelIndex(), index, index);
    m_rows.erase(m_rows.begin() + index);
    endRemoveRows();
    m_lastAdded = nullptr;
    m_lastAddedIndex = -1;
    return true;
}

void CComboBoxModel::Flush() {
    m_flushQueued = false;
    if (m_waiting.empty()) {
        return;
    }
    QComboBox* combo = Combo();
    const int selectedRow = combo != nullptr ? combo->currentIndex() : -1;
    const Item* selected = selectedRow >= 0 && selectedRow < static_cast<int>(m_rows.size())
                               ? m_rows[static_cast<size_t>(selectedRow)].get()
                               : nullptr;
    std::vector<std::unique_ptr<Item>> sorted;
    sorted.reserve(m_waiting.size());
    for (Item* item : m_waitingOrder) {
        sorted.push_back(std::move(m_waiting[static_cast<size_t>(item->order - m_waitingBase)]));
    }
    m_waitingOrder.clear();
    m_waitingBase += m_waiting.size();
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
    if (index == m_lastAddedIndex && m_lastAdded != nullptr) {
        return m_lastAdded;
    }
    Flush();
    return m_rows[static_cast<size_t>(index)].get();
}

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
    const int first = startAfter < -1 || startAfter >= count ? 0 : startAfter + 1;
    for (int k = 0; k < count; ++k) {
        const int i = (first + k) % count;
        if (m_rows[static_cast<size_t>(i)]->display.toCaseFolded() == wanted) {
            return i;
        }
    }
    return -1;
}
