#pragma once

#include <QAbstractListModel>
#include <QString>
#include <memory>
#include <string>
#include <vector>

class QComboBox;

// The items of a drop-down list: byte texts with attached data. A sorted list keeps its items
// in case-insensitive order (case-folded text, then the order they were added in), like the
// platform's sorted list. Adding to a sorted list costs a binary search: new items wait in a
// small sorted batch and are merged into the shown rows in one step, when the batch is full,
// when an item is read by position, or when the event loop next runs. Indices are always those
// of the whole list, waiting items included.
class CComboBoxModel : public QAbstractListModel {
    Q_OBJECT

  public:
    CComboBoxModel(bool sorted, QComboBox* combo);
    ~CComboBoxModel() override;

    // The model of `combo`, installed (unsorted, existing items dropped) when it has none.
    static CComboBoxModel* Of(QComboBox* combo);
    static CComboBoxModel* Install(QComboBox* combo, bool sorted);

    bool IsSorted() const { return m_sorted; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    int Count() const;
    void Clear();
    // Adds an item; a sorted list puts it in its place, others at the end. Gives its index.
    int Add(const std::string& bytes);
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
    std::unique_ptr<Item> MakeItem(const std::string& bytes) const;
    Item* ItemAt(int index);
    QComboBox* Combo() const;

    bool m_sorted;
    std::vector<std::unique_ptr<Item>> m_rows;
    std::vector<std::unique_ptr<Item>> m_waiting;  // sorted; all added after every row
    Item* m_lastAdded = nullptr;
    int m_lastAddedIndex = -1;
    bool m_flushQueued = false;
};
