#pragma once

#include <QAbstractListModel>
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "app/CSortKeyIndex.h"

class QComboBox;

// The items of a drop-down list: byte texts with attached data. A sorted list keeps its items
// in case-insensitive order (case-folded text, then the order they were added in), like the
// platform's sorted list. Adding to a sorted list costs O(log n): new items wait in an ordered
// index that also gives each one's place, and are merged into the shown rows in one linear step
// when an item other than the last added is read by position, or when the event loop next
// runs, so that filling a list of n items costs O(n log n) however they arrive. Indices are
// always those of the whole list, waiting items included.
class CComboBoxModel : public QAbstractListModel {
    Q_OBJECT

  public:
    CComboBoxModel(bool sorted, QComboBox* combo);
    ~CComboBoxModel() override;

    // The model of `combo`, installed (unsorted, existing items dropped) when it has none.
    static CComboBoxModel* Of(QComboBox* combo);
    static CComboBoxModel* Install(QComboBox* combo, bool sorted);

    // What a sorted list orders a shown text by (compared as CSortKey compares its units).
    static QString SortKeyOf(const QString& display);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    int Count() const;
    void Clear();
    // Adds an item; a sorted list puts it in its place, others at the end. Gives its index.
    int Add(const std::string& bytes);
    // Adds every text as Add would one by one, attaching data[i] (when `data` is not empty) to
    // the i-th. The items' places are not worked out one by one: a sorted list orders them all
    // at once, when they are first read by position or when the event loop next runs.
    void AddMany(std::vector<std::string> texts, const std::vector<void*>& data);
    // Inserts at `index` (-1: the end) without sorting; -1 for an index past the end.
    int Insert(int index, const std::string& bytes);
    bool Remove(int index);
    // The item at `index`, null when there is none.
    const std::string* Text(int index);
    bool SetData(int index, void* data);
    void* Data(int index, bool* found = nullptr);
    // The first item after `startAfter` (wrapping round) whose whole text matches `bytes`,
    // ignoring case; -1 when none does.
    int FindExact(int startAfter, const std::string& bytes);
    // Merges waiting items into the shown rows (the selection stays on its item).
    void Flush();

  private:
    struct Item {
        std::string bytes;
        QString display;
        QString key;
        void* data = nullptr;
    };
    static bool KeyLess(const QString& a, const QString& b);
    std::unique_ptr<Item> MakeItem(std::string bytes) const;
    Item* ItemAt(int index);
    // Puts `items` (at least one) in the shown rows from row `at` on, unsorted; adding selects
    // nothing.
    void InsertRows(int at, std::vector<std::unique_ptr<Item>> items);
    // `items` (in the order added) ordered by key, equal keys in the order added.
    static std::vector<std::unique_ptr<Item>> SortedByKey(std::vector<std::unique_ptr<Item>> items);
    void QueueFlush();
    QComboBox* Combo() const;

    bool m_sorted;
    std::vector<std::unique_ptr<Item>> m_rows;
    // Items added after every row, owned in the order added and ordered by m_waitingOrder,
    // whose keys' indices are their places in m_waiting.
    std::vector<std::unique_ptr<Item>> m_waiting;
    CSortKeyIndex m_waitingOrder;
    bool m_waitingUnordered = false;  // AddMany added items that m_waitingOrder lacks
    Item* m_lastAdded = nullptr;
    int m_lastAddedIndex = -1;
    bool m_flushQueued = false;
};
