#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/CRecordTable.h"
#include "platform/CTextFileReader.h"

// Fills a CRecordTable from the lines of one data file, line by line: the first line gives
// the column names, every later line one record. Shared by both CSV dialects, which differ
// only in how they find lines and split them into fields.
//
// A line that cannot be stored for want of memory is dropped and reading goes on (for the
// header line, the file then has no columns). Once the table is full (its byte limit) reading
// stops, keeping the rows so far.
class CCsvTableBuilder {
  public:
    // `reader` tells how far into the file the rows are, to reserve room for the whole file.
    CCsvTableBuilder(CRecordTable& table, const CTextFileReader& reader);

    // Fills `table`, cleared first (see CRecordTable::ClearForRefill), with the lines that
    // `nextLine(line)` gives (a status of `reader`), each split into fields by `split(line,
    // builder)`. False when a read error or a full table ended the reading; the rows before it
    // stay.
    // With `columns`, the lines are all data rows of a file whose header gave these columns.
    template <typename NextLine, typename Split>
    static bool Fill(CRecordTable& table, const CTextFileReader& reader, NextLine&& nextLine,
                     Split&& split, const std::vector<std::string>* columns = nullptr) {
        return FillUntil(
            table, reader, nextLine, split, [](const CRecordTable&) { return false; }, columns);
    }

    // Fills `table` as Fill does, but only until it holds a record whose field under `column`
    // is present and not empty; true when it came to one.
    template <typename NextLine, typename Split>
    static bool FindRecordWith(std::string_view column, CRecordTable& table,
                               const CTextFileReader& reader, NextLine&& nextLine, Split&& split) {
        bool found = false;
        FillUntil(table, reader, nextLine, split, [&found, column](const CRecordTable& rows) {
            if (rows.Empty()) {
                return false;
            }
            const std::optional<std::string_view> field = rows.Records().back().Find(column);
            found = field.has_value() && !field->empty();
            return found;
        });
        return found;
    }

    // Fills `table` as Fill does, stopping with true as soon as `enough(table)` is true after a
    // line.
    template <typename NextLine, typename Split, typename Enough>
    static bool FillUntil(CRecordTable& table, const CTextFileReader& reader, NextLine&& nextLine,
                          Split&& split, Enough&& enough,
                          const std::vector<std::string>* columns = nullptr) {
        table.ClearForRefill(reader.SizeHint());
        CCsvTableBuilder builder(table, reader);
        if (columns != nullptr) {
            table.SetColumns(*columns);
            builder.m_header = false;
        }
        std::string_view line;
        for (;;) {
            switch (nextLine(line)) {
                case CTextFileReader::Status::kEnd:
                    return true;
                case CTextFileReader::Status::kError:
                    return false;
                case CTextFileReader::Status::kLine:
                    break;
            }
            try {
                split(line, builder);
            } catch (const std::bad_alloc&) {
                builder.m_rowLost = true;  // the rest of the line is not split
            }
            const bool more = builder.EndLine();
            if (enough(table)) {
                return true;
            }
            if (!more) {
                return false;
            }
        }
    }

    // The column names of the first line that `nextLine(line)` gives, split by `split(line,
    // builder)` as Fill splits its header line; nothing when the file ends or a read error comes
    // first. Reads no further than that line.
    template <typename NextLine, typename Split>
    static std::optional<std::vector<std::string>> ReadColumns(const CTextFileReader& reader,
                                                               NextLine&& nextLine, Split&& split) {
        CRecordTable unused;
        CCsvTableBuilder builder(unused, reader);
        std::string_view line;
        if (nextLine(line) != CTextFileReader::Status::kLine) {
            return std::nullopt;
        }
        split(line, builder);
        return std::move(builder.m_names);
    }

    // Adds the next field of the current line.
    void AddField(std::string_view text) {
        if (m_header) {
            m_names.emplace_back(text);
        } else if (!m_full) {
            m_fields.push_back(text);  // added to the table as a whole row at the line's end
        }
    }
    // What a scan of a line found: whether its fields are just the texts between its commas
    // (no "~" anywhere and no white space next to a comma), and then how many commas it has.
    struct CommaScan {
        size_t commas = 0;
        bool plain = true;
    };
    // Tells whether `line` is plain as above, counting its commas; the count is only complete
    // for a plain line.
    static CommaScan ScanCommas(std::string_view line);
    // How many times `c` occurs in `text`.
    static size_t CountByte(std::string_view text, char c);
    // Adds the fields of `line` between its `commas` commas, except that a comma at the very end
    // gives no final empty field.
    void AddCommaSeparatedFields(std::string_view line, size_t commas);
    // Reads the next physical line of the file, as CTextFileReader::ReadLine; the file's first
    // line comes without a UTF-8 byte-order mark.
    static CTextFileReader::Status ReadLine(CTextFileReader& reader, std::string_view& line) {
        const bool first = reader.AtInputStart();
        const CTextFileReader::Status status = reader.ReadLine(line);
        if (first && status == CTextFileReader::Status::kLine && line.size() >= 3 &&
            line.compare(0, 3, "\xEF\xBB\xBF") == 0) {
            line.remove_prefix(3);
        }
        return status;
    }

    // Ends the current line. False when the table can take no more rows.
    bool EndLine();

    // The position of the first `c` in `line` at or after `from`, or the line's length. A plain
    // loop: fields are short, and a library search costs more to start than it saves.
    static size_t FindOrEnd(std::string_view line, char c, size_t from) {
        const size_t n = line.size();
        while (from < n && line[from] != c) {
            ++from;
        }
        return from < n ? from : n;
    }

    // Finds the commas of one line, sixty-four bytes at a time.
    class CommaFinder {
      public:
        explicit CommaFinder(std::string_view line) : m_line(line) {}
        // The position of the first comma at or after `from`, or the line's length.
        size_t Next(size_t from) {
            const size_t n = m_line.size();
            while (from < n) {
                const size_t block = from & ~(kBlock - 1);
                if (block != m_block) {
                    m_block = block;
                    m_bits = Mask(block);
                }
                const uint64_t bits = m_bits & (~uint64_t{0} << (from - block));
                if (bits != 0) {
                    return block + static_cast<size_t>(std::countr_zero(bits));
                }
                from = block + kBlock;
            }
            return n;
        }

      private:
        static constexpr size_t kBlock = 64;
        uint64_t Mask(size_t block) const;  // bit i: a comma at block + i
        std::string_view m_line;
        size_t m_block = SIZE_MAX;
        uint64_t m_bits = 0;
    };

  private:
    static constexpr size_t kSampleRows = 64;

    CRecordTable& m_table;
    const CTextFileReader& m_reader;
    bool m_header = true;
    bool m_rowLost = false;  // memory ran out while the line was split
    bool m_full = false;
    bool m_reserved = false;
    std::vector<std::string> m_names;
    std::vector<std::string_view> m_fields;  // the current line's fields, by AddField
};
