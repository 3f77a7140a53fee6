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

namespace {

std::vector<std::string> Fields(const CreatureRecord& record) {
    std::vector<std::string> fields;
    for (size_t i = 0; i < record.FieldCount(); ++i) {
        fields.emplace_back(record.Field(i));
    }
    return fields;
}

using Strings = std::vector<std::string>;

TEST(CRecordTable, FieldsHoldingCommasAndNulBytesKeepTheirText) {
    // However a row's fields are separated in the table, each reads back as it was added.
    using namespace std::string_literals;
    CRecordTable table;
    table.SetColumns({"a", "b", "c"});
    const Strings rows[] = {
        {"1,2", "", "x"},        // a comma inside a field
        {"n\0l"s, "2", ""},      // a NUL byte inside a field
        {"n\0l,"s, ",", "\0"s},  // both
        {"", "", ""},
    };
    for (const Strings& row : rows) {
        for (const std::string& field : row) {
            table.AddField(field);
        }
        table.EndRow();
    }
    const std::string nul = "p\0q"s;
    const std::vector<std::string_view> views = {nul, "r", "s", "dropped"};
    table.AddFields(views);
    table.EndRow();
    table.AddCommaSeparatedRow("u,\0v,w,extra,more"s, 4);
    table.EndRow();
    table.AddCommaSeparatedRow("j,k", 1);
    table.AddField("l,m");  // continued field by field
    table.AddField("too many");
    table.EndRow();
    ASSERT_EQ(table.Size(), 7u);
    for (size_t r = 0; r < 4; ++r) {
        EXPECT_EQ(Fields(table[r]), rows[r]) << r;
    }
    EXPECT_EQ(Fields(table[4]), (Strings{nul, "r", "s"}));
    EXPECT_EQ(Fields(table[5]), (Strings{"u", "\0v"s, "w"}));
    EXPECT_EQ(Fields(table[6]), (Strings{"j", "k", "l,m"}));
    EXPECT_EQ(table[2].Find("c"), "\0"s);
}

}  // namespace
