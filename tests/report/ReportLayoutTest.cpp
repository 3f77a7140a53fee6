/*
 * Checks the report text that AppendReport builds from a CCreatureSheet and the type and name
 * texts. Whole reports are compared with golden files, using sheets that FilledSheet fills from
 * test records. The column widths of the standings are checked on single lines of a sheet whose
 * texts are set by hand.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "report/ReportLayout.h"
#include "tests/support/SheetTestRecords.h"

namespace {

// Binary mode keeps line endings as stored, so the comparison is exact. A file that can't be
// opened fails the expectation with its name, and the caller goes on with an empty text.
std::string ReadGolden(const std::string& name) {
    std::ifstream file(std::string(GRIMLORE_TEST_DATA_DIR) + "/reports/" + name, std::ios::binary);
    EXPECT_TRUE(file.is_open()) << name;
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Line feeds are dropped and the one at the very end adds no extra line: "a\n\n" gives "a" and "".
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// A null monstersFields fills the sheet from the fauna record alone. The records are gone when the
// sheet is returned, so the sheet must hold its own copies of the texts.
CCreatureSheet FilledSheet(const RecordFields& faunaFields, const RecordFields* monstersFields) {
    const TestRecord fauna(faunaFields);
    CCreatureSheet sheet;
    if (monstersFields != nullptr) {
        const TestRecord monsters(*monstersFields);
        sheet.FillSheet(fauna.Get(), &monsters.Get());
    } else {
        sheet.FillSheet(fauna.Get(), nullptr);
    }
    return sheet;
}

// Works on its own copy of the fields. A column that isn't in the list is not added, so the result
// is then unchanged.
RecordFields WithField(RecordFields fields, const std::string& column, const std::string& text) {
    for (auto& field : fields) {
        if (field.first == column) {
            field.second = text;
        }
    }
    return fields;
}

TEST(ReportLayout, GoldenReports) {
    const RecordFields monsters = FullMonstersFields();
    const RecordFields bare{{"faunaid", "12"}};
    CCreatureSheet emptySheet;
    emptySheet.ClearSheetTexts();
    struct Case {
        const char* golden;
        CCreatureSheet sheet;
        const char* typeText;
        const char* nameText;
    };
    const Case cases[] = {
        {"full_standings.txt", FilledSheet(FullFaunaFields(), &monsters), "Beasts", "Gnarlhound"},
        {"no_standings.txt", FilledSheet(bare, nullptr), "Spirits", "Hollow Wisp"},
        {"long_attack_height.txt",
         FilledSheet(WithField(FullFaunaFields(), "attack_height", "Low and High Sweeping"),
                     &monsters),
         "Beasts", "Gnarlhound"},
        {"type_only.txt", FilledSheet(bare, nullptr), "Spirits", ""},
        {"empty_dataset.txt", emptySheet, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        std::string report;
        AppendReport(report, c.sheet, c.typeText, c.nameText);
        EXPECT_EQ(report, ReadGolden(c.golden));
    }
}

TEST(ReportLayout, AppendsToTheGivenText) {
    std::string report = "kept";
    AppendReport(report, CCreatureSheet(), "A", "B");
    // rfind with position 0 matches only at the start, so this proves that the old text stays in
    // front with nothing put between.
    EXPECT_EQ(report.rfind("keptA, B\n\nSpawn Type: \n", 0), 0u);
    EXPECT_EQ(report.back(), '\n');
    EXPECT_EQ(report.find('\r'), std::string::npos);
}

TEST(ReportLayout, StandingsColumnsFollowTheWidestTexts) {
    CCreatureSheet sheet;
    // "Above Average" in row 2 is the longest rating and sets the width of the second column.
    const char* ratings[] = {"Very Low", "Low", "Above Average", "High", "Average", "Low", "Low"};
    for (int row = 0; row < CCreatureSheet::kDamageTypes; ++row) {
        sheet.m_standingCaptions[row] = CCreatureSheet::DamageTypeAt(row).caption;
        sheet.m_standingRatings[row] = ratings[row];
        sheet.m_standingFigures[row] = "1";
    }
    sheet.m_standingFigures[0] = "0.75";
    sheet.m_attackHeight = "High";

    std::string report;
    AppendReport(report, sheet, "T", "N");
    std::vector<std::string> lines = Lines(report);
    // The lines are read by fixed index below, so a wrong count must stop the test.
    ASSERT_EQ(lines.size(), 55u);
    // W1 = 15 ("Attack Height: "), W2 = 14 ("Above Average" + 1).
    EXPECT_EQ(lines[19], "Attack Height: High          ");
    EXPECT_EQ(lines[20], "Slashing:      Very Low      (0.75)");
    EXPECT_EQ(lines[22], "Bludgeoning:   Above Average (1)");

    // A caption beyond 13 characters widens the first column for every row.
    sheet.m_standingCaptions[6] = "Electricity, arc:";  // 17 + 2
    // AppendReport adds to the text, so without this the indexes would still find the first
    // report.
    report.clear();
    AppendReport(report, sheet, "T", "N");
    lines = Lines(report);
    EXPECT_EQ(lines[19], "Attack Height:     High          ");
    EXPECT_EQ(lines[20], "Slashing:          Very Low      (0.75)");
    EXPECT_EQ(lines[26], "Electricity, arc:  Low           (1)");
}

}  // namespace
