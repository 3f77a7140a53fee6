// Both readers over lines long enough for the scans that look at many bytes at a time: commas
// and white space at the joins of those blocks, lines of thousands of commas, and random lines
// of every length up to 10,000 bytes, each compared with the rules applied one byte at a time.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "data/CFaunaCsvReader.h"
#include "data/CMonstersCsvReader.h"
#include "tests/data/CsvReadTestSupport.h"

namespace {

using Fields = std::vector<std::string>;
using Rows = std::vector<Fields>;

// A header line of `count` distinct column names.
std::string Header(size_t count) {
    std::string header;
    for (size_t i = 0; i < count; ++i) {
        header += (i == 0 ? "c" : ",c") + std::to_string(i);
    }
    return header + "\n";
}

bool IsWhite(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsWhite(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsWhite(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

size_t CommaOrEnd(std::string_view line, size_t from) {
    const size_t comma = line.find(',', from);
    return comma == std::string_view::npos ? line.size() : comma;
}

// The plain dialect: a field at every comma, taken as written; a comma at the very end gives
// no final field.
Fields PlainFields(std::string_view line) {
    Fields fields;
    for (size_t start = 0; start < line.size();) {
        const size_t comma = CommaOrEnd(line, start);
        fields.emplace_back(line.substr(start, comma - start));
        start = comma + 1;
    }
    return fields;
}

// The tilde dialect, step by step: a field that opens a "~" and does not end with one runs on
// through the next "~" to the comma after it; fields are trimmed outside and inside the tildes.
Fields TildeFields(std::string_view line) {
    Fields fields;
    const size_t n = line.size();
    for (size_t start = 0; start < n;) {
        size_t comma = CommaOrEnd(line, start);
        std::string field(line.substr(start, comma - start));
        field.erase(0, field.find_first_not_of(" \t\r\n\v\f"));
        if (!field.empty() && field.front() == '~' && field.back() != '~') {
            const size_t tilde = line.find('~', comma);
            const size_t next = tilde == std::string_view::npos ? n : CommaOrEnd(line, tilde + 1);
            field.append(line.substr(comma, next - comma));
            comma = next;
        }
        std::string_view text = Trimmed(field);
        if (!text.empty() && text.front() == '~') {
            text = text.size() == 1 ? std::string_view() : text.substr(1, text.size() - 2);
        }
        fields.emplace_back(Trimmed(text));
        start = comma + 1;
    }
    return fields;
}

// One data line and its fields in either dialect.
struct LineCase {
    std::string what;
    std::string line;
    Fields tilde;
    Fields plain;
};

void ExpectLines(const std::vector<LineCase>& cases) {
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = Header(c.plain.size() + 1) + c.line + "\n";
        EXPECT_EQ(ReadText<CFaunaCsvReader>(text).rows, Rows{c.tilde});
        EXPECT_EQ(ReadText<CMonstersCsvReader>(text).rows, Rows{c.plain});
    }
}

TEST(CCsvTableBuilderScan, WhiteSpaceNextToACommaIsTrimmedInTheTildeDialectOnly) {
    ExpectLines({
        {"a blank before a comma", "a ,b", {"a", "b"}, {"a ", "b"}},
        {"a blank after a comma", "a, b", {"a", "b"}, {"a", " b"}},
        {"a tab before a comma", "a\t,b", {"a", "b"}, {"a\t", "b"}},
    });
}

TEST(CCsvTableBuilderScan, CommasAndBlanksAtTheJoinOfTwoBlocks) {
    std::vector<LineCase> cases;
    for (size_t at : {62, 63, 64, 127, 128}) {
        const std::string head(at, 'a');
        const std::string where = " at byte " + std::to_string(at);
        cases.push_back({"comma" + where, head + ",b", {head, "b"}, {head, "b"}});
        cases.push_back({"blank, comma" + where, head + " ,b", {head, "b"}, {head + " ", "b"}});
        cases.push_back({"comma, blank" + where, head + ", b", {head, "b"}, {head, " b"}});
        cases.push_back({"two commas" + where, head + ",,b", {head, "", "b"}, {head, "", "b"}});
        cases.push_back({"a final comma" + where, head + ",", {head}, {head}});
    }
    ExpectLines(cases);
}

TEST(CCsvTableBuilderScan, LinesOfThousandsOfCommasKeepEveryField) {
    std::vector<LineCase> cases;
    for (size_t commas : {4031, 4032, 4033, 4096, 5000, 10000}) {
        Fields fields(commas, "");
        fields.emplace_back("end");
        cases.push_back(
            {std::to_string(commas) + " commas", std::string(commas, ',') + "end", fields, fields});
    }
    // Commas in every other byte, so that fields are never empty.
    std::string line;
    Fields fields;
    for (int i = 0; i < 3000; ++i) {
        line += (i == 0 ? "" : ",") + std::string(1, static_cast<char>('a' + i % 26));
        fields.emplace_back(1, static_cast<char>('a' + i % 26));
    }
    cases.push_back({"3000 one-letter fields", line, fields, fields});
    ExpectLines(cases);
}

// Random lines of the bytes that matter to the scans (comma, blanks, CR, tilde, a letter) and
// bytes from 0x80 on, which compare as negative numbers in signed byte lanes. Each line weighs
// the bytes its own way. A third of the lines have no tilde and no white space, so that they
// are plain in both dialects; a third have no tilde and a few white-space bytes, often next to
// a comma, which the scan must notice wherever they are.
std::vector<std::string> RandomLines(std::mt19937& random, size_t count) {
    const std::string special = ", \t\r~a";
    const std::string white = " \t\r";
    std::uniform_int_distribution<size_t> length(0, 10000);
    std::uniform_int_distribution<int> weight(0, 3);
    std::uniform_int_distribution<int> high(0x80, 0xFF);
    std::uniform_int_distribution<size_t> whiteCount(1, 3);
    std::vector<std::string> lines;
    for (size_t i = 0; i < count; ++i) {
        const bool noTildeOrWhite = i % 3 != 2;
        std::vector<int> weights;
        for (char c : special) {
            const bool left = noTildeOrWhite && c != ',' && c != 'a';
            weights.push_back(left ? 0 : weight(random));
        }
        weights.push_back(weight(random));  // the bytes from 0x80
        if (std::all_of(weights.begin(), weights.end(), [](int w) { return w == 0; })) {
            weights.back() = 1;
        }
        std::discrete_distribution<size_t> pick(weights.begin(), weights.end());
        std::string line(length(random), 'a');
        for (char& c : line) {
            const size_t k = pick(random);
            c = k < special.size() ? special[k] : static_cast<char>(high(random));
        }
        if (i % 3 == 1 && line.size() > 2) {
            std::uniform_int_distribution<size_t> at(1, line.size() - 2);
            for (size_t n = whiteCount(random); n > 0; --n) {
                const size_t p = at(random);
                line[p] = white[p % white.size()];
                if (p % 2 == 0) {
                    line[p % 4 == 0 ? p - 1 : p + 1] = ',';
                }
            }
        }
        if (std::count(line.begin(), line.end(), '~') % 2 != 0) {
            line[line.rfind('~')] = 'a';  // each line is one logical line of the tilde dialect
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

TEST(CCsvTableBuilderScan, RandomLinesSplitAsByteByByte) {
    std::mt19937 random(20240613);
    const std::vector<std::string> lines = RandomLines(random, 150);
    std::string text = Header(10001);
    Rows tilde;
    Rows plain;
    for (const std::string& line : lines) {
        text += line + "\n";
        // A carriage return before the line feed ends the line with it.
        std::string_view logical = line;
        if (!logical.empty() && logical.back() == '\r') {
            logical.remove_suffix(1);
        }
        if (!logical.empty()) {
            tilde.push_back(TildeFields(logical));
            plain.push_back(PlainFields(logical));
        }
    }
    const ReadOutcome fauna = ReadText<CFaunaCsvReader>(text);
    const ReadOutcome monsters = ReadText<CMonstersCsvReader>(text);
    EXPECT_TRUE(fauna.complete);
    EXPECT_TRUE(monsters.complete);
    ASSERT_EQ(fauna.rows.size(), tilde.size());
    ASSERT_EQ(monsters.rows.size(), plain.size());
    for (size_t i = 0; i < tilde.size(); ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        EXPECT_TRUE(fauna.rows[i] == tilde[i]);
        EXPECT_TRUE(monsters.rows[i] == plain[i]);
    }
}

}  // namespace
