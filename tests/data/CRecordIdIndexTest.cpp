#include "data/CRecordIdIndex.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "data/CMonstersCsvReader.h"
#include "data/CParallelCsvReader.h"
#include "platform/CParallelWork.h"

namespace {

// Every lookup of `index` over `table`: each id finds the last record that has it, and an id
// that no record has finds nothing.
void ExpectEveryIdFound(const CRecordIdIndex& index, const CRecordTable& table,
                        const std::map<std::string, size_t>& lastOfId) {
    for (const auto& [id, record] : lastOfId) {
        const CreatureRecord* found = index.Find(id);
        ASSERT_NE(found, nullptr) << id;
        EXPECT_EQ(found, &table[record]) << id;
    }
    EXPECT_EQ(index.Find("no such id"), nullptr);
    EXPECT_EQ(index.Find(""), nullptr);
}

TEST(CRecordIdIndex, FindsTheLastRecordOfEachIdHoweverItIsBuilt) {
    // Enough records for several threads: ids repeated far apart and close together, records
    // too short to have an id, ids that differ only at their end.
    constexpr int kRecords = 60000;
    std::string text = "Level,faunaid\n";
    std::map<std::string, size_t> lastOfId;
    for (int i = 0; i < kRecords; ++i) {
        if (i % 997 == 0) {
            text += "L" + std::to_string(i) + "\n";  // no id
            continue;
        }
        const std::string id = "id-" + std::to_string(i % 7 == 0 ? i % 5000 : i);
        text += "L" + std::to_string(i) + "," + id + "\n";
        lastOfId[id] = static_cast<size_t>(i);
    }
    CParallelWork work(4);
    for (bool hashedAsRead : {false, true}) {
        for (size_t readThreads : {size_t{2}, size_t{4}}) {
            SCOPED_TRACE(std::string(hashedAsRead ? "hashed as read" : "hashed after") + " on " +
                         std::to_string(readThreads) + " threads");
            CRecordIdIndex::IdsAsRead asRead("faunaid", readThreads);
            CParallelCsvReader::Options options;
            options.threads = readThreads;
            options.pieceBytes = 4096;
            options.pieceWork = hashedAsRead ? &asRead : nullptr;
            CRecordTable table;
            ASSERT_TRUE(CParallelCsvReader::ReadBytes(text, CParallelCsvReader::Dialect::kMonsters,
                                                      table, options));
            ASSERT_EQ(table.Size(), size_t{kRecords});
            CRecordIdIndex index;
            index.Build(table, *table.Columns().Positions("faunaid"), &work, &asRead);
            ExpectEveryIdFound(index, table, lastOfId);
        }
    }
    // One thread.
    CRecordTable table;
    CTextFileReader input;
    input.OpenMemory(text);
    ASSERT_TRUE(CMonstersCsvReader::Read(input, table));
    CParallelWork one(1);
    CRecordIdIndex index;
    index.Build(table, *table.Columns().Positions("faunaid"), &one);
    ExpectEveryIdFound(index, table, lastOfId);
}

}  // namespace
