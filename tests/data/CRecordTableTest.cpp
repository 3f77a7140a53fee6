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

namespace {

TEST(CRecordTable, FieldsAddedAtOnceAsViewsOfOneLineReadBackAsGiven) {
    // Views into one text, some one byte apart (the byte a comma, a NUL or anything else),
    // some further apart or empty, as a split line gives them.
    using namespace std::string_literals;
    const std::string line = "ab,cd;ef\0gh,~i,j~,kl,,m\0n"s;
    const std::string_view text(line);
    struct Case {
        std::vector<std::string_view> fields;
        Strings expected;
    };
    const Case cases[] = {
        {{text.substr(0, 2), text.substr(3, 2), text.substr(6, 2), text.substr(9, 2)},
         {"ab", "cd", "ef", "gh"}},
        {{text.substr(0, 2), text.substr(13, 3), text.substr(18, 2), text.substr(21, 0)},
         {"ab", "i,j", "kl", ""}},
        {{std::string_view(), text.substr(0, 1), text.substr(21, 0), text.substr(22, 3)},
         {"", "a", "", "m\0n"s}},
        {{text.substr(9, 2), text.substr(9, 2), text.substr(22, 3), text.substr(0, 5)},
         {"gh", "gh", "m\0n"s, "ab,cd"}},
    };
    CRecordTable table;
    table.SetColumns({"a", "b", "c", "d"});
    for (const Case& c : cases) {
        table.AddFields(c.fields);
        table.EndRow();
    }
    ASSERT_EQ(table.Size(), std::size(cases));
    for (size_t r = 0; r < std::size(cases); ++r) {
        EXPECT_EQ(Fields(table[r]), cases[r].expected) << r;
    }
}

}  // namespace
