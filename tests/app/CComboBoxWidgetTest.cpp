// Drop-down lists: sorted insertion ignoring case, attached pointers, selection and errors.
#include <QComboBox>
#include <QtTest>
#include <algorithm>
#include <numeric>
#include <optional>

#include "app/CComboBox.h"
#include "app/CComboBoxModel.h"
#include "tests/support/CFailingThreadStarter.h"

class CComboBoxWidgetTest : public QObject {
    Q_OBJECT

  private slots:
    void SortedListOrdersIgnoringCaseAndKeepsEqualTextsInOrder();
    void AttachedPointersFollowTheirItems();
    void LargeFillMatchesAFullSort();
    void EachAddedItemIsGivenItsPlace();
    void EachOfManyItemsAddedInARowIsGivenItsPlace();
    void FillAtOnceMatchesFillingOneByOne();
    void SelectionStaysOnItsItemWhileItemsArrive();
    void TheViewShowsTheItemsOnceTheEventLoopRuns();
    void UnsortedListKeepsInsertionOrder();
    void BadIndicesGiveErrors();
    void ObjectWithoutWidgetDoesNothing();
};

namespace {

// A combo box with its model and the CComboBox object that drives it. Members are destroyed in
// reverse order, so the combo goes before its parent window and removes itself from it; declared
// the other way round, the window would delete a child that it does not own.
struct SortedBox {
    QWidget window;
    QComboBox combo{&window};
    CComboBox box;
    explicit SortedBox(bool sorted = true) {
        // The model is installed before the object is attached, so that every call through box
        // already meets the list in the chosen order.
        CComboBoxModel::Install(&combo, sorted);
        box.Attach(&combo);
    }
    std::vector<std::string> Items() const {
        std::vector<std::string> items;
        for (int i = 0; i < box.GetCount(); ++i) {
            // A new string for each item, because a failed read leaves the string untouched and
            // would otherwise repeat the previous text.
            std::string text;
            box.GetLBText(i, text);
            items.push_back(text);
        }
        return items;
    }
};

}  // namespace

void CComboBoxWidgetTest::SortedListOrdersIgnoringCaseAndKeepsEqualTextsInOrder() {
    SortedBox s;
    struct Add {
        const char* text;
        int index;
    };
    // Each index is where the item lands among those added so far.
    const Add adds[] = {{"olthoi", 0}, {"Banderling", 0}, {"drudge", 1}, {"Olthoi", 3},
                        {"", 0},       {"DRUDGE", 3},     {"apple", 1},  {"\xC3\x89lan", 7},
                        {"zephyr", 7}, {"Mos\xE9", 5}};
    // "Olthoi" equals "olthoi" when case is ignored, so it goes behind it, to index 3 after
    // Banderling, drudge and olthoi. "zephyr" lands at 7, before the accented name, because the
    // accented letter sorts after z.
    for (const Add& add : adds) {
        QCOMPARE(s.box.AddString(add.text), add.index);
    }
    const std::vector<std::string> expected = {"",       "apple",      "Banderling", "drudge",
                                               "DRUDGE", "Mos\xE9",    "olthoi",     "Olthoi",
                                               "zephyr", "\xC3\x89lan"};
    QCOMPARE(s.Items(), expected);
    QCOMPARE(s.combo.count(), 10);
    // A lone E9 byte is not valid UTF-8 and is shown as é, while Items() above still gets the
    // original byte back.
    QCOMPARE(s.combo.itemText(5), QStringLiteral("Mosé"));
}

void CComboBoxWidgetTest::AttachedPointersFollowTheirItems() {
    SortedBox s;
    int records[6] = {};
    const char* names[6] = {"Wisp", "aurochs", "Mite", "mite", "Zombie", "Aurochs"};
    for (int i = 0; i < 6; ++i) {
        const int at = s.box.AddString(names[i]);
        // The pointer is attached at once, with the index just returned, since a later insertion
        // may move the item.
        QCOMPARE(s.box.SetItemDataPtr(at, &records[i]), 0);
    }
    // Whatever the final order, each item carries the record it was added with.
    for (int i = 0; i < s.box.GetCount(); ++i) {
        std::string text;
        s.box.GetLBText(i, text);
        const int* record = static_cast<int*>(s.box.GetItemDataPtr(i));
        QVERIFY(record != nullptr);
        // Subtracting the start of the array gives the number of the record, and with it the name
        // it was added under.
        QCOMPARE(std::string(names[record - records]), text);
    }
    std::string first;
    s.box.GetLBText(0, first);
    QCOMPARE(first, std::string("aurochs"));
    // The names at 1 and 5 differ only in case, so the one added first comes first.
    QCOMPARE(s.box.GetItemDataPtr(0), static_cast<void*>(&records[1]));
    QCOMPARE(s.box.GetItemDataPtr(1), static_cast<void*>(&records[5]));
}

void CComboBoxWidgetTest::LargeFillMatchesAFullSort() {
    SortedBox s;
    // Enough items to cross several merge batches, with many equal texts in mixed case.
    std::vector<std::pair<std::string, int>> added;
    // Sized in advance, because the list keeps addresses of these elements and a vector that grew
    // would move them.
    std::vector<int> tags(3000);
    for (int i = 0; i < 3000; ++i) {
        // Spreads 3000 items over 613 numbers, each used four or five times. Items 0 and 613
        // become "N0" and "n0", which are equal when case is ignored.
        std::string name = "n" + std::to_string((i * 7919) % 613);
        if (i % 3 == 0) {
            name[0] = 'N';
        }
        tags[static_cast<size_t>(i)] = i;
        const int at = s.box.AddString(name);
        s.box.SetItemDataPtr(at, &tags[static_cast<size_t>(i)]);
        added.emplace_back(name, i);
    }
    // The sort must be stable: equal names have to stay in the order they were added, as in the
    // list. The attached numbers reveal a swap between equal names.
    std::stable_sort(added.begin(), added.end(), [](const auto& a, const auto& b) {
        return QString::fromStdString(a.first).toCaseFolded() <
               QString::fromStdString(b.first).toCaseFolded();
    });
    QCOMPARE(s.box.GetCount(), 3000);
    for (int i = 0; i < 3000; ++i) {
        std::string text;
        s.box.GetLBText(i, text);
        QCOMPARE(text, added[static_cast<size_t>(i)].first);
        QCOMPARE(*static_cast<int*>(s.box.GetItemDataPtr(i)), added[static_cast<size_t>(i)].second);
    }
}

void CComboBoxWidgetTest::EachAddedItemIsGivenItsPlace() {
    SortedBox s;
    // The place an item lands in: after every earlier item whose case-folded text sorts before
    // it or equals it. Short names, names sharing a long beginning, repeats in mixed case, and
    // the list read by position now and then, so that later places count shown rows too.
    std::vector<QString> folded;
    for (int i = 0; i < 6000; ++i) {
        std::string name =
            (i % 4 == 0 ? "Greater Gribble of the Fen " : "g") + std::to_string((i * 7919) % 1733);
        if (i % 5 == 0) {
            // Flipping this bit turns a capital ASCII letter into the small one and back: G is
            // 0x47 and g is 0x67.
            name[0] = static_cast<char>(name[0] ^ 0x20);  // the other case
        }
        const QString key = QString::fromStdString(name).toCaseFolded();
        // upper_bound gives the place after all equal keys, where lower_bound would give the one
        // before them. The index has to be taken before the insertion below, which makes the
        // iterator invalid.
        const auto place = std::upper_bound(folded.begin(), folded.end(), key);
        const int expected = static_cast<int>(place - folded.begin());
        folded.insert(place, key);
        QCOMPARE(s.box.AddString(name), expected);
        // True for 0, 1500, 3000 and 4500, so reads by position fall between the insertions.
        if (i % 1500 == 0) {
            std::string first;
            QVERIFY(s.box.GetLBText(0, first) > 0);
        }
    }
    for (int i = 0; i < s.box.GetCount(); ++i) {
        std::string text;
        s.box.GetLBText(i, text);
        QCOMPARE(QString::fromStdString(text).toCaseFolded(), folded[static_cast<size_t>(i)]);
    }
}

void CComboBoxWidgetTest::EachOfManyItemsAddedInARowIsGivenItsPlace() {
    // Enough items, added in scrambled order with nothing read between them, for the order
    // kept while they wait to be shown to grow three levels deep. Each place is checked
    // against the items' order sorted once: an item lands after every earlier item whose
    // case-folded text sorts before it or equals it.
    constexpr int kItems = 40000;
    std::vector<std::string> names;
    std::vector<QString> folded;
    for (int i = 0; i < kItems; ++i) {
        const int n = (i * 7919) % kItems;  // 7919 is prime to 40000: every n once
        std::string name =
            (n % 3 == 0 ? "Greater Gribble of the Fen " : "g") + std::to_string((n * 31) % 12011);
        if (n % 7 == 0) {
            name[0] = static_cast<char>(name[0] ^ 0x20);  // the other case
        }
        folded.push_back(QString::fromStdString(name).toCaseFolded());
        names.push_back(std::move(name));
    }
    std::vector<int> order(kItems);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return folded[size_t(a)] < folded[size_t(b)]; });
    std::vector<int> position(kItems);
    for (int p = 0; p < kItems; ++p) {
        position[size_t(order[size_t(p)])] = p;
    }
    // How many of the items added so far sort before a position (a Fenwick tree).
    std::vector<int> added(kItems + 1, 0);
    const auto countBefore = [&](int p) {
        int count = 0;
        for (; p > 0; p -= p & -p) {
            count += added[size_t(p)];
        }
        return count;
    };
    SortedBox s;
    for (int i = 0; i < kItems; ++i) {
        const int p = position[size_t(i)];
        QCOMPARE(s.box.AddString(names[size_t(i)]), countBefore(p));
        for (int k = p + 1; k <= kItems; k += k & -k) {
            ++added[size_t(k)];
        }
    }
    QCOMPARE(s.box.GetCount(), kItems);
    for (int p = 0; p < kItems; ++p) {
        std::string text;
        s.box.GetLBText(p, text);
        QCOMPARE(text, names[size_t(order[size_t(p)])]);
    }
}

void CComboBoxWidgetTest::FillAtOnceMatchesFillingOneByOne() {
    // Texts that share long beginnings, differ only in case or length, hold U+0000 or are not
    // UTF-8, added at once between single items: the list ends as if each had been added alone.
    // Enough of them to be made on several threads.
    std::vector<std::string> texts;
    for (int i = 0; i < 40000; ++i) {
        std::string text = "Lesser Gribble of the Marsh " + std::to_string((i * 7919) % 97);
        if (i % 3 == 0) {
            text[0] = 'l';
        }
        // The cut comes before the two additions below, so that their bytes survive it. Item 11
        // becomes "Lesser Grib", and item 209 becomes an empty text.
        if (i % 11 == 0) {
            text = text.substr(0, static_cast<size_t>(i % 19));
        }
        if (i % 13 == 0) {
            // The zero byte is built with a count, because a literal holding it would end there
            // when converted to a string.
            text += std::string(1, '\0') + "x";
        }
        if (i % 17 == 0) {
            text += "\xE9";  // Windows-1252
        }
        texts.push_back(text);
    }
    // The two extra elements belong to the single items added before and after the large fill.
    std::vector<int> tags(texts.size() + 2);
    auto addOne = [&](SortedBox& box, const std::string& text, size_t tag) {
        box.box.SetItemDataPtr(box.box.AddString(text), &tags[tag]);
    };
    // Also when no thread can be started: the items are then all made here.
    for (const bool threads : {true, false}) {
        // Emplaced only in the second pass and destroyed at its end, so the refusal of threads
        // covers that pass alone.
        std::optional<CFailingThreadStarter> noThreads;
        if (!threads) {
            noThreads.emplace();
        }
        SortedBox one;
        SortedBox many;
        addOne(one, "Lesser", texts.size());
        addOne(many, "Lesser", texts.size());
        std::vector<void*> data;
        for (size_t i = 0; i < texts.size(); ++i) {
            addOne(one, texts[i], i);
            data.push_back(&tags[i]);
        }
        // AddStrings returns the number of items now in the list: the 40000 texts and the one
        // added before them.
        QCOMPARE(many.box.AddStrings(texts, data), static_cast<int>(texts.size()) + 1);
        // A single item after the large fill shows that later insertions still find the right
        // place among the items added together.
        addOne(one, "lesser gribble", texts.size() + 1);
        addOne(many, "lesser gribble", texts.size() + 1);
        QCOMPARE(many.box.GetCount(), one.box.GetCount());
        QCOMPARE(many.Items(), one.Items());
        for (int i = 0; i < one.box.GetCount(); ++i) {
            QCOMPARE(many.box.GetItemDataPtr(i), one.box.GetItemDataPtr(i));
        }
        if (noThreads) {
            // Proves that the fill did ask for threads and was refused; otherwise this pass would
            // only repeat the first.
            QVERIFY(noThreads->Refused() > 0);
        }
    }
    // Without attached data, and in an unsorted list, in the order given.
    SortedBox plain(false);
    plain.box.AddString("first");
    QCOMPARE(plain.box.AddStrings({"b", "a"}), 3);
    QCOMPARE(plain.Items(), (std::vector<std::string>{"first", "b", "a"}));
    // Items added without data have a null pointer.
    QVERIFY(plain.box.GetItemDataPtr(2) == nullptr);
    QCOMPARE(plain.box.GetCurSel(), CB_ERR);
}

void CComboBoxWidgetTest::SelectionStaysOnItsItemWhileItemsArrive() {
    SortedBox s;
    s.box.AddString("m");
    QCOMPARE(s.box.GetCurSel(), CB_ERR);  // adding selects nothing
    QCOMPARE(s.box.SetCurSel(0), 0);
    s.box.AddString("a");
    s.box.AddString("b");
    // "m" was selected at index 0 and moved to 2 when "a" and "b" came in before it; the selection
    // follows the item, not the index.
    QCOMPARE(s.box.GetCurSel(), 2);
    std::string text;
    s.box.GetWindowText(text);
    QCOMPARE(text, std::string("m"));
    s.box.SetCurSel(s.box.AddString("Mos\xE9"));
    s.box.GetWindowText(text);
    QCOMPARE(text, std::string("Mos\xE9"));  // the item's own bytes
    s.box.ResetContent();
    // Emptying the list also clears the shown text and the selection, and an item added afterwards
    // is not selected.
    s.box.GetWindowText(text);
    QCOMPARE(text, std::string());
    QCOMPARE(s.box.GetCount(), 0);
    QCOMPARE(s.box.GetCurSel(), CB_ERR);
    s.box.AddString("z");
    QCOMPARE(s.box.GetCurSel(), CB_ERR);
}

void CComboBoxWidgetTest::TheViewShowsTheItemsOnceTheEventLoopRuns() {
    SortedBox s;
    s.box.AddString("b");
    s.box.AddString("a");
    // QTRY_COMPARE lets the event loop run and repeats the comparison until it holds or the time
    // is up, so the view may catch up later than the calls.
    QTRY_COMPARE(s.combo.count(), 2);
    QCOMPARE(s.combo.itemText(0), QStringLiteral("a"));
    // A plain QComboBox selects the first item put into an empty list by itself; here nothing may
    // be selected.
    QCOMPARE(s.combo.currentIndex(), -1);
}

void CComboBoxWidgetTest::UnsortedListKeepsInsertionOrder() {
    SortedBox s(false);
    QCOMPARE(s.box.AddString("Thornwick main"), 0);
    QCOMPARE(s.box.AddString("alpha mirror"), 1);
    QCOMPARE(s.box.InsertString(0, "first"), 0);
    // Index -1 appends. Index 9 lies beyond the four items, so the next call fails and leaves the
    // list as it was.
    QCOMPARE(s.box.InsertString(-1, "last"), 3);
    QCOMPARE(s.box.InsertString(9, "nowhere"), CB_ERR);
    QCOMPARE(s.Items(),
             (std::vector<std::string>{"first", "Thornwick main", "alpha mirror", "last"}));
    QCOMPARE(s.box.GetCurSel(), CB_ERR);
    // DeleteString returns the number of items left, which moves "alpha mirror" to index 1 for the
    // search below.
    QCOMPARE(s.box.DeleteString(0), 3);
    QCOMPARE(s.box.FindStringExact(-1, "ALPHA MIRROR"), 1);
    // The search ignores case but needs the whole text; a matching beginning is not enough.
    QCOMPARE(s.box.FindStringExact(-1, "alpha"), CB_ERR);
}

void CComboBoxWidgetTest::BadIndicesGiveErrors() {
    SortedBox s;
    s.box.AddString("only");
    std::string text = "untouched";
    // One index before the list, the first one past its single item, and one far beyond it.
    for (const int bad : {-1, 1, 1000}) {
        QCOMPARE(s.box.GetLBText(bad, text), CB_ERR);
        QCOMPARE(text, std::string("untouched"));
        QCOMPARE(s.box.GetLBTextLen(bad), CB_ERR);
        QCOMPARE(s.box.SetItemDataPtr(bad, &text), CB_ERR);
        QVERIFY(s.box.GetItemDataPtr(bad) == nullptr);
        QCOMPARE(s.box.DeleteString(bad), CB_ERR);
    }
    QCOMPARE(s.box.GetCount(), 1);
    // A valid index also gives null while nothing is attached, so null alone does not prove a bad
    // index.
    QVERIFY(s.box.GetItemDataPtr(0) == nullptr);  // nothing attached yet
}

void CComboBoxWidgetTest::ObjectWithoutWidgetDoesNothing() {
    CComboBox box;
    QCOMPARE(box.AddString("x"), CB_ERR);
    // Without a widget the count is 0, not CB_ERR, so a loop over the items simply does not run.
    QCOMPARE(box.GetCount(), 0);
    QCOMPARE(box.GetCurSel(), CB_ERR);
    QCOMPARE(box.SetCurSel(0), CB_ERR);
    box.ResetContent();
    QVERIFY(box.GetItemDataPtr(0) == nullptr);
    // A widget destroyed under the object leaves it harmless too.
    auto* combo = new QComboBox;
    box.Attach(combo);
    box.AddString("y");
    // The widget is deleted without detaching it first; the object must notice, and afterwards
    // reports no items and no window.
    delete combo;
    QCOMPARE(box.GetCount(), 0);
    QVERIFY(box.GetSafeHwnd() == nullptr);
}

QTEST_MAIN(CComboBoxWidgetTest)
#include "CComboBoxWidgetTest.moc"
