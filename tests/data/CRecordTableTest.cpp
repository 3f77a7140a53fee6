#include <gtest/gtest.h>

#include "data/CRecordTable.h"

namespace {

TEST(CRecordTable, ColumnsByPositionWithShortRowsAndDuplicates) {
    CRecordTable table;
    table.SetColumns({"a", "b", "a", "c"});
    table.AddField("1");
    table.AddField("2");
    table.AddField("3");
    table.AddField("4");
    table.AddField("dropped");
    table.EndRow();
    table.AddField("x");
    table.EndRow();
    const CreatureRecord& full = table[0];
    const CreatureRecord& shortRow = table[1];

    EXPECT_EQ(full.FieldCount(), 4u);
    EXPECT_EQ(full.Find("a"), "3");  // the later duplicate wins
    EXPECT_EQ(full.Find("c"), "4");
    EXPECT_FALSE(full.Find("A").has_value());
    EXPECT_EQ(table[1].Find("a"), "x");  // the row never reached the later "a"
    EXPECT_FALSE(shortRow.Find("b").has_value());
    EXPECT_EQ(table[0].Field(1), "2");
}

TEST(CRecordTable, DiscardRowDropsOnlyThatRow) {
    CRecordTable table;
    table.SetColumns({"a", "b"});
    table.AddField("keep");
    table.EndRow();
    table.AddField("gone");
    table.DiscardRow();
    table.AddField("");
    table.EndRow();
    ASSERT_EQ(table.Size(), 2u);
    EXPECT_EQ(table[0].Find("a"), "keep");
    EXPECT_EQ(table[1].Find("a"), "");  // present but empty
    EXPECT_FALSE(table[1].Find("b").has_value());
}

}  // namespace
