/*
 * Loads datasets from CSV files and checks the records, the id lookup and the type index that come
 * out. The constructor already loads from the folder of its module path; PointAt then sets both
 * file paths and loads again, and a bare Load rereads the paths last set. Lookups give pointers to
 * records in the dataset's own lists, so the tests look everything up afresh after a reload.
 * Several tests repeat the same files with threads refused or on a single processor, because the
 * result must not depend on how the work is divided.
 */
#include <gtest/gtest.h>
#include <sched.h>
#include <stdlib.h>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/CDataset.h"
#include "tests/support/CFailingThreadStarter.h"
#include "tests/support/CRegistryTestFolder.h"
#include "tests/support/CTemporaryFolder.h"

namespace {

const std::string kDataDir = GRIMLORE_TEST_DATA_DIR;

// A null list gives no names, just as an empty one does, so tests that must tell an unknown type
// from an empty one compare the pointer itself with nullptr. A record without a name field shows
// as "(none)".
std::vector<std::string> Names(const CDataset::RecordList* list) {
    std::vector<std::string> names;
    if (list != nullptr) {
        for (const CreatureRecord* record : *list) {
            names.emplace_back(record->Find("name").value_or("(none)"));
        }
    }
    return names;
}

class CDatasetLoad : public ::testing::Test {
  protected:
    void SetUp() override {
        m_temp = m_folder.Path();
        // Relies on Path() ending in a slash; without one this would cut the last letter off the
        // folder's name.
        m_temp.pop_back();
    }

    // Loads `dataset` from the data files in `folder`.
    static void PointAt(CDataset& dataset, const std::string& folder) {
        // Both paths have to be set before Load, which reads from them. They stay set, so a test
        // can change the files and call Load alone.
        dataset.m_faunaPath = folder + "/fauna.csv";
        dataset.m_monstersPath = folder + "/monsters.csv";
        dataset.Load();
    }

    void Write(const std::string& name, const std::string& text) { m_folder.Write(name, text); }

    // No data folder is stored in it, so a dataset constructed here falls back on the folder of
    // the module path it is given.
    CRegistryTestFolder m_registry;
    CTemporaryFolder m_folder;
    std::string m_temp;  // m_folder without its final "/"
};

TEST_F(CDatasetLoad, BothFilesAndTheirIndexes) {
    const std::string folder = kDataDir + "/dataset_basic";
    CDataset dataset((folder + "/grimlore").c_str());
    PointAt(dataset, folder);

    ASSERT_EQ(dataset.m_faunaRecords.Size(), 6u);
    // The comma belongs to the name, so a quoted field must not be split there.
    EXPECT_EQ(dataset.m_faunaRecords[0].Find("name"), "Gribble, Lesser");
    EXPECT_EQ(dataset.m_faunaRecords[2].Find("name"), "Wightof the Marsh");
    EXPECT_FALSE(dataset.m_faunaRecords[4].Find("type").has_value());  // the short row "5"
    EXPECT_EQ(dataset.FaunaColumns(),
              (std::vector<std::string>{"faunaid", "type", "name", "level"}));

    // Types merge by upper case and keep the first spelling; an empty type is a type.
    EXPECT_EQ(dataset.m_typeIndex.size(), 3u);
    // Both maps are keyed by the upper-case text: m_typeIndex leads to the records and m_typeNames
    // to the spelling to show, so they must have the same size.
    EXPECT_EQ(dataset.m_typeNames.size(), 3u);
    EXPECT_EQ(dataset.m_typeNames.at("GRIBBLE"), "Gribble");
    EXPECT_EQ(dataset.m_typeNames.at(""), "");
    EXPECT_EQ(Names(dataset.RecordsOfType("gRiBbLe")),
              (std::vector<std::string>{"Gribble, Lesser", "Gribble Lord", "Gribble Pup"}));
    EXPECT_EQ(Names(dataset.RecordsOfType("")), std::vector<std::string>{"Nameless"});
    // A type that occurs only outside the fauna file, or nowhere, gives null and not an empty
    // list.
    EXPECT_EQ(dataset.RecordsOfType("Orphan"), nullptr);

    // The comment row is skipped; a repeated id finds the later row and both rows stay.
    ASSERT_EQ(dataset.m_monsterRecords.Size(), 4u);
    const CreatureRecord* gribble = dataset.FindMonster("1");
    ASSERT_NE(gribble, nullptr);
    EXPECT_EQ(gribble->Find("Level"), "6");
    EXPECT_EQ(dataset.m_monsterRecords[0].Find("Level"), "5");
    EXPECT_EQ(dataset.FindMonster("3"), nullptr);
    // Ids are compared as they are, without trimming, so a leading blank makes another id.
    EXPECT_EQ(dataset.FindMonster(" 1"), nullptr);
    EXPECT_EQ(dataset.FindMonster("2")->Find("Slashing"), "1.25");
}

TEST_F(CDatasetLoad, MissingMonstersFileLeavesTheFauna) {
    const std::string folder = kDataDir + "/dataset_fauna_only";
    CDataset dataset((folder + "/grimlore").c_str());
    PointAt(dataset, folder);
    EXPECT_EQ(dataset.m_faunaRecords.Size(), 1u);
    EXPECT_EQ(dataset.m_typeIndex.size(), 1u);
    // One missing file does not stop the load: the monsters side ends empty, with no columns, and
    // lookups in it give null.
    EXPECT_TRUE(dataset.m_monsterRecords.Empty());
    EXPECT_TRUE(dataset.MonsterColumns().empty());
    EXPECT_EQ(dataset.FindMonster("1"), nullptr);
}

TEST_F(CDatasetLoad, UnreadableDataFilesGiveAnEmptyDataset) {
    // No files at all, then folders where the files should be.
    CDataset dataset((m_temp + "/grimlore").c_str());
    PointAt(dataset, m_temp);
    EXPECT_TRUE(dataset.m_faunaRecords.Empty());
    // A folder of the same name exists, unlike the missing file before, but cannot be read as one.
    // Both failures have to end in the same empty dataset.
    m_folder.MakeFolder("fauna.csv");
    m_folder.MakeFolder("monsters.csv");
    PointAt(dataset, m_temp);
    EXPECT_TRUE(dataset.m_faunaRecords.Empty());
    EXPECT_TRUE(dataset.m_monsterRecords.Empty());
    EXPECT_TRUE(dataset.m_typeIndex.empty());
    EXPECT_TRUE(dataset.m_typeNames.empty());
}

TEST_F(CDatasetLoad, ReloadReplacesRecordsAndIndexes) {
    CDataset dataset((m_temp + "/grimlore").c_str());
    Write("fauna.csv", "faunaid,type,name\n1,Gribble,Old\n");
    Write("monsters.csv", "faunaid,Level\n1,5\n");
    PointAt(dataset, m_temp);
    ASSERT_NE(dataset.FindMonster("1"), nullptr);

    Write("fauna.csv", "faunaid,type,name\n2,Wight,New\n");
    Write("monsters.csv", "faunaid,Level\n2,9\n");
    // Load on its own uses the paths that PointAt set. Id 1 and type "Gribble" occur only in the
    // old files, so finding either afterwards would mean that an index outlived its records.
    dataset.Load();
    EXPECT_EQ(dataset.FindMonster("1"), nullptr);
    EXPECT_EQ(dataset.FindMonster("2")->Find("Level"), "9");
    EXPECT_EQ(dataset.RecordsOfType("gribble"), nullptr);
    EXPECT_EQ(Names(dataset.RecordsOfType("WIGHT")), std::vector<std::string>{"New"});
    EXPECT_EQ(dataset.m_typeNames.size(), 1u);
}

TEST_F(CDatasetLoad, ReloadOfFilesOfAboutTheSameSizeHoldsOnlyTheNewRows) {
    // Files large enough to be read into blocks of their own size, then files of about the same
    // size with other columns and fewer, longer rows, then missing files.
    CDataset dataset((m_temp + "/grimlore").c_str());
    std::string fauna = "faunaid,type,name\n";
    std::string monsters = "faunaid,Level\n";
    for (int i = 0; i < 3000; ++i) {
        // The name holds a comma and needs the "~" quotes; without them the row would have four
        // fields.
        fauna += std::to_string(i) + ",Gribble,~Gribble, No " + std::to_string(i) + "~\n";
        monsters += std::to_string(i) + "," + std::to_string(i % 90) + "\n";
    }
    Write("fauna.csv", fauna);
    Write("monsters.csv", monsters);
    PointAt(dataset, m_temp);
    ASSERT_EQ(dataset.m_faunaRecords.Size(), 3000u);

    // The columns change places as well, so a column position kept from the first load would read
    // the type as the id.
    fauna = "type,faunaid,name,extra\n";
    monsters = "Level,faunaid\n";
    for (int i = 0; i < 2000; ++i) {
        fauna += "Wight," + std::to_string(i + 5000) + ",Wight of the hill,x\n";
        // The digit 7 is put before the row number: the last row, 1999, gets Level "71999" and id
        // 6999.
        monsters += "7" + std::to_string(i) + "," + std::to_string(i + 5000) + "\n";
    }
    Write("fauna.csv", fauna);
    Write("monsters.csv", monsters);
    dataset.Load();
    EXPECT_EQ(dataset.FaunaColumns(),
              (std::vector<std::string>{"type", "faunaid", "name", "extra"}));
    ASSERT_EQ(dataset.m_faunaRecords.Size(), 2000u);
    ASSERT_EQ(dataset.m_monsterRecords.Size(), 2000u);
    EXPECT_EQ(dataset.m_faunaRecords[1999].Find("faunaid"), "6999");
    EXPECT_EQ(dataset.m_faunaRecords[0].Find("name"), "Wight of the hill");
    // The new ids run from 5000 to 6999, so id 10 could only come from the first files.
    EXPECT_EQ(dataset.FindMonster("10"), nullptr);
    ASSERT_NE(dataset.FindMonster("6999"), nullptr);
    EXPECT_EQ(dataset.FindMonster("6999")->Find("Level"), "71999");
    EXPECT_EQ(dataset.RecordsOfType("gribble"), nullptr);
    ASSERT_NE(dataset.RecordsOfType("wight"), nullptr);
    EXPECT_EQ(dataset.RecordsOfType("wight")->size(), 2000u);

    // A load that finds no files must also empty the dataset and not keep the rows of the load
    // before.
    std::filesystem::remove(m_temp + "/fauna.csv");
    std::filesystem::remove(m_temp + "/monsters.csv");
    dataset.Load();
    EXPECT_TRUE(dataset.m_faunaRecords.Empty());
    EXPECT_TRUE(dataset.m_monsterRecords.Empty());
    EXPECT_EQ(dataset.FindMonster("6999"), nullptr);
    EXPECT_TRUE(dataset.m_typeIndex.empty());
}

TEST_F(CDatasetLoad, FilesSavedWithAByteOrderMarkStillJoin) {
    // Both files as a spreadsheet program saves "CSV UTF-8": the mark before "faunaid".
    CDataset dataset((m_temp + "/grimlore").c_str());
    // The mark is a literal of its own because a hex escape takes every hex digit that follows it:
    // written together, the "fa" of "faunaid" would become part of the last escape.
    Write("fauna.csv",
          "\xEF\xBB\xBF"
          "faunaid,type,name\r\n1,Gribble,~Gribble, Pale~\r\n");
    Write("monsters.csv",
          "\xEF\xBB\xBF"
          "faunaid,Level\n1,5\n");
    PointAt(dataset, m_temp);
    // If the mark stayed in the first column's name, no column would be called "faunaid" and the
    // monster lookup below would find nothing.
    EXPECT_EQ(dataset.FaunaColumns().front(), "faunaid");
    EXPECT_EQ(dataset.MonsterColumns().front(), "faunaid");
    ASSERT_EQ(dataset.m_faunaRecords.Size(), 1u);
    EXPECT_EQ(dataset.m_faunaRecords[0].Find("faunaid"), "1");
    const CreatureRecord* monster = dataset.FindMonster("1");
    ASSERT_NE(monster, nullptr);
    EXPECT_EQ(monster->Find("Level"), "5");
}

TEST_F(CDatasetLoad, ManyIdsAndTypesAreAllFound) {
    // Enough rows for the id index and the type spellings to grow several times; every
    // spelling of a type in any case joins one type, in file order.
    CDataset dataset((m_temp + "/grimlore").c_str());
    std::string fauna = "faunaid,type,name\n";
    std::string monsters = "faunaid,Level\n";
    for (int i = 0; i < 5000; ++i) {
        const std::string type = (i % 2 == 0 ? "Kind" : "KIND") + std::to_string(i % 700);
        fauna += std::to_string(i) + "," + type + ",n" + std::to_string(i) + "\n";
        monsters += std::to_string(i) + "," + std::to_string(i * 3) + "\n";
    }
    // A second row for id 17 at the very end; it must win over the first, whose Level is "51".
    monsters += "17,again\n";
    Write("fauna.csv", fauna);
    Write("monsters.csv", monsters);
    PointAt(dataset, m_temp);
    EXPECT_EQ(dataset.m_typeIndex.size(), 700u);
    for (int i = 0; i < 5000; ++i) {
        const CreatureRecord* monster = dataset.FindMonster(std::to_string(i));
        ASSERT_NE(monster, nullptr) << i;
        EXPECT_EQ(monster->Find("Level"), i == 17 ? "again" : std::to_string(i * 3));
    }
    EXPECT_EQ(dataset.FindMonster("5000"), nullptr);
    const CDataset::RecordList* kind5 = dataset.RecordsOfType("kind5");
    ASSERT_NE(kind5, nullptr);
    // Type 5 comes in rows 5, 705, 1405 and so on up to 4905, which makes 8 rows.
    ASSERT_EQ(kind5->size(), 8u);
    EXPECT_EQ((*kind5)[0]->Find("name"), "n5");
    EXPECT_EQ((*kind5)[1]->Find("name"), "n705");
    EXPECT_EQ(dataset.m_typeNames.at("KIND5"), "KIND5");  // the first spelling names the type
}

TEST_F(CDatasetLoad, ManyRecordsAreIndexedAsOneByOneWithOrWithoutThreads) {
    // Enough rows for the indexes to be built on several threads: the same lookups, the later
    // of two rows with one id, each type's records in file order and its first spelling.
    constexpr int kRows = 50000;
    // Rows 30000 to 49999 repeat the ids 0 to 19999, while the ids 20000 to 29999 occur once.
    constexpr int kIds = 30000;  // the ids from kIds on repeat the first ones
    constexpr int kTypes = 37;
    std::string fauna = "faunaid,type,name\n";
    std::string monsters = "Level,faunaid\n";
    const char* const spellings[] = {"Kind", "KIND", "kind"};
    for (int i = 0; i < kRows; ++i) {
        // The spelling changes every 37 rows: "Kind" in rows 0 to 36, "KIND" in 37 to 73, "kind"
        // in 74 to 110. Each type is therefore first met as "Kind", the name expected further
        // down.
        const std::string type = spellings[(i / kTypes) % 3] + std::to_string(i % kTypes);
        fauna += i % 1000 == 999 ? std::to_string(i) + "\n"  // no type
                                 : std::to_string(i) + "," + type + ",n" + std::to_string(i) + "\n";
        // The id is the second column here, so a row cut short after its Level has no id field at
        // all. This happens in rows 998, 1998 and so on.
        monsters += "L" + std::to_string(i) +
                    (i % 1000 == 998 ? "\n" : "," + std::to_string(i % kIds) + "\n");
    }
    Write("fauna.csv", fauna);
    Write("monsters.csv", monsters);
    for (bool threads : {true, false}) {
        SCOPED_TRACE(threads ? "threads" : "no threads");
        // Declared before the dataset, so that threads stay refused through its construction, all
        // four loads and its destruction.
        std::optional<CFailingThreadStarter> noThreads;
        if (!threads) {
            noThreads.emplace();
        }
        CDataset dataset((m_temp + "/grimlore").c_str());
        PointAt(dataset, m_temp);
        // Loaded again on the threads kept from the last load, on one processor, and on all
        // again, the threads then made anew.
        cpu_set_t all;
        ASSERT_EQ(::sched_getaffinity(0, sizeof all, &all), 0);
        // Used as a scope guard: its deleter gives the thread its processors back even when a
        // failed ASSERT leaves the test early. It points to "all", which must therefore be
        // declared first.
        const std::unique_ptr<cpu_set_t, void (*)(cpu_set_t*)> restore(
            &all, [](cpu_set_t* set) { ::sched_setaffinity(0, sizeof *set, set); });
        cpu_set_t one;
        CPU_ZERO(&one);
        // Takes the first processor the thread may use. Processor 0 might not be among them, and
        // setting a mask without any allowed processor fails.
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
            if (CPU_ISSET(cpu, &all)) {
                CPU_SET(cpu, &one);
                break;
            }
        }
        const struct {
            const char* name;
            const cpu_set_t* processors;
        } loads[] = {{"first", nullptr},
                     {"again", nullptr},
                     {"on one processor", &one},
                     {"on all again", &all}};
        for (const auto& load : loads) {
            SCOPED_TRACE(load.name);
            if (load.processors != nullptr) {
                ASSERT_EQ(::sched_setaffinity(0, sizeof(cpu_set_t), load.processors), 0);
            }
            // The first load was done by PointAt above, so this entry only checks its result.
            if (&load != &loads[0]) {
                dataset.Load();
            }
            ASSERT_EQ(dataset.m_monsterRecords.Size(), size_t{kRows});
            for (int id = 0; id < kIds; ++id) {
                // The last row with the id that has an id field at all.
                int row = id + kIds < kRows && (id + kIds) % 1000 != 998 ? id + kIds : id;
                // Id 5 is expected from row 30005 and id 25000, which is not repeated, from row
                // 25000. For id 998 both rows, 998 and 30998, lack the id field, because kIds is a
                // multiple of 1000; such an id must not be found.
                if (row % 1000 == 998) {
                    EXPECT_EQ(dataset.FindMonster(std::to_string(id)), nullptr) << id;
                    continue;
                }
                const CreatureRecord* monster = dataset.FindMonster(std::to_string(id));
                ASSERT_NE(monster, nullptr) << id;
                EXPECT_EQ(monster->Find("Level"), "L" + std::to_string(row));
            }
            EXPECT_EQ(dataset.FindMonster(std::to_string(kIds)), nullptr);
            // Rows without an id field are left out of the index and not filed under an empty id.
            EXPECT_EQ(dataset.FindMonster(""), nullptr);

            // Exactly 37 types: a row without a type field is not filed under the empty type,
            // unlike a row whose type is there but empty.
            ASSERT_EQ(dataset.m_typeIndex.size(), size_t{kTypes});
            for (int t = 0; t < kTypes; ++t) {
                const std::string key = "KIND" + std::to_string(t);
                EXPECT_EQ(dataset.m_typeNames.at(key), "Kind" + std::to_string(t));
                std::vector<std::string> expected;
                // Walks the rows of type t in file order, t, t + 37, t + 74 and so on, so the
                // comparison checks the order of the list as well as its contents.
                for (int i = t; i < kRows; i += kTypes) {
                    if (i % 1000 != 999) {
                        expected.push_back("n" + std::to_string(i));
                    }
                }
                EXPECT_EQ(Names(dataset.RecordsOfType(key)), expected) << key;
            }
        }
    }
}

TEST_F(CDatasetLoad, ReadingStartedEarlyGivesTheSameDatasetOnce) {
    // The files are read on workers before the dataset exists; its first load takes that
    // reading, every later load reads the files again.
    Write("fauna.csv", "faunaid,type,name\n1,Gribble,~Gribble, Pale~\n2,GRIBBLE,Tusk\n3,Wight,W\n");
    Write("monsters.csv", "faunaid,Level\n1,5\n3,7\n");
    const std::string module = m_temp + "/grimlore";
    // Has to come before the dataset and name the same module path, as the reading is only taken
    // over for the same files.
    CDataset::StartPreload(module.c_str());
    CDataset early(module.c_str());
    // The early reading has gone to the first dataset, so this one reads the files itself and
    // serves as the measure for the other.
    CDataset normal(module.c_str());
    ASSERT_EQ(early.m_faunaRecords.Size(), 3u);
    EXPECT_EQ(early.FaunaColumns(), normal.FaunaColumns());
    EXPECT_EQ(early.MonsterColumns(), normal.MonsterColumns());
    EXPECT_EQ(early.m_faunaRecords[0].Find("name"), "Gribble, Pale");
    // Compares addresses: after the takeover the index must lead to the records this dataset
    // holds, not to copies of them.
    EXPECT_EQ(early.FindMonster("3"), &early.m_monsterRecords[1]);
    EXPECT_EQ(early.FindMonster("3")->Find("Level"), "7");
    EXPECT_EQ(Names(early.RecordsOfType("gribble")),
              (std::vector<std::string>{"Gribble, Pale", "Tusk"}));
    EXPECT_EQ(early.m_typeNames, normal.m_typeNames);
    EXPECT_EQ(Names(early.RecordsOfType("GRIBBLE"))[0], "Gribble, Pale");

    Write("monsters.csv", "faunaid,Level\n1,6\n");
    early.Load();
    EXPECT_EQ(early.FindMonster("1")->Find("Level"), "6");
    EXPECT_EQ(early.FindMonster("3"), nullptr);
}

TEST_F(CDatasetLoad, ReadingStartedEarlyForOtherFilesIsDropped) {
    CTemporaryFolder other;
    other.Write("fauna.csv", "faunaid,type,name\n9,Other,Elsewhere\n");
    std::string otherModule = other.Path() + "grimlore";
    // Starts reading the files of another folder; the next dataset must not take them for its own.
    CDataset::StartPreload(otherModule.c_str());
    Write("fauna.csv", "faunaid,type,name\n1,Gribble,Here\n");
    CDataset dataset((m_temp + "/grimlore").c_str());
    ASSERT_EQ(dataset.m_faunaRecords.Size(), 1u);
    EXPECT_EQ(dataset.m_faunaRecords[0].Find("name"), "Here");
    // Nothing is left over for a later dataset either.
    CDataset again(otherModule.c_str());
    EXPECT_EQ(again.m_faunaRecords[0].Find("name"), "Elsewhere");
}

TEST_F(CDatasetLoad, ReadingStartedEarlyWithoutThreadsIsDoneByLoad) {
    Write("fauna.csv", "faunaid,type,name\n1,Gribble,Pale\n2,Wight,W\n");
    Write("monsters.csv", "faunaid,Level\n2,7\n");
    const std::string module = m_temp + "/grimlore";
    CFailingThreadStarter noThreads;
    CDataset::StartPreload(module.c_str());
    // At least one refusal proves that the early reading did ask for a thread, so the load that
    // follows really is the fallback.
    EXPECT_GE(noThreads.Refused(), 1);
    CDataset dataset(module.c_str());
    ASSERT_EQ(dataset.m_faunaRecords.Size(), 2u);
    EXPECT_EQ(Names(dataset.RecordsOfType("WIGHT")), std::vector<std::string>{"W"});
    ASSERT_NE(dataset.FindMonster("2"), nullptr);
    EXPECT_EQ(dataset.FindMonster("2")->Find("Level"), "7");
}

// Around the number of types from which their names are filed on a second thread, and with
// no second thread to be had: both maps end the same, each name as first spelt.
TEST_F(CDatasetLoad, ManyTypesGiveTheSameMapsWithOrWithoutASecondThread) {
    CDataset dataset((m_temp + "/grimlore").c_str());
    // The first three counts lie just below, at and just above 8192; the last two, 9216 and 10241,
    // lie further beyond it.
    for (const int types : {8191, 8192, 8193, 8192 + 1024, 8192 + 2049}) {
        std::string fauna = "faunaid,type,name\n";
        CDataset::TypeNames expected;
        for (int i = 0; i < 2 * types; ++i) {
            const int kind = i % types;
            const bool firstSpelling = i < types;
            // Each type comes in two rows, spelt differently: kind 0 as "Kind 0" and later "KIND
            // 0", kind 1 the other way round. Only the first spelling goes into the expected
            // names.
            const std::string type =
                ((kind % 2 == 0) == firstSpelling ? "Kind " : "KIND ") + std::to_string(kind);
            fauna += std::to_string(i) + "," + type + ",n\n";
            if (firstSpelling) {
                expected.emplace(CDataset::UpperCaseKey(type), type);
            }
        }
        Write("fauna.csv", fauna);
        for (const bool threads : {true, false}) {
            // Scoped to one pass, so threads are available again when the next count starts.
            std::optional<CFailingThreadStarter> noThreads;
            if (!threads) {
                noThreads.emplace();
            }
            PointAt(dataset, m_temp);
            EXPECT_TRUE(dataset.m_typeNames == expected)
                << types << (threads ? "" : " without threads");
            ASSERT_EQ(dataset.m_typeIndex.size(), static_cast<size_t>(types));
            for (const auto& [key, list] : dataset.m_typeIndex) {
                ASSERT_EQ(list.size(), 2u) << key;
            }
        }
    }
}

TEST_F(CDatasetLoad, ManyTypesKeepTheOrderOfTheirFirstRecords) {
    // Far more types than the few a dataset usually has, each spelt in two ways: both maps
    // end as if every type had been added when its first record came, names included.
    CDataset dataset((m_temp + "/grimlore").c_str());
    std::string fauna = "faunaid,type,name\n";
    std::unordered_map<std::string, std::string> expected;
    for (int i = 0; i < 30000; ++i) {
        // 7919 and 12000 have no common factor, so the first 12000 rows meet each kind once, in
        // scattered order. The largest product is about 237 million and fits an int.
        const int kind = (i * 7919) % 12000;
        const std::string type = (i % 3 == 0 ? "KIND " : "Kind ") + std::to_string(kind);
        fauna += std::to_string(i) + "," + type + ",n" + std::to_string(i) + "\n";
        // emplace leaves an existing key alone, so the first spelling met stays.
        expected.emplace(CDataset::UpperCaseKey(type), type);
    }
    Write("fauna.csv", fauna);
    PointAt(dataset, m_temp);
    ASSERT_EQ(dataset.m_typeNames.size(), 12000u);
    EXPECT_EQ(dataset.m_typeNames, expected);
    std::vector<std::string> order;
    std::vector<std::string> expectedOrder;
    // The order in which an unordered map is walked depends on how it was filled and grew. The
    // expected map is therefore filled row by row without reserving room; filling it otherwise
    // could change the order compared below.
    for (const auto& [key, list] : dataset.m_typeIndex) {
        order.push_back(key);
        for (const CreatureRecord* record : list) {
            EXPECT_EQ(CDataset::UpperCaseKey(record->Find("type").value_or("")), key);
        }
    }
    for (const auto& [key, name] : expected) {
        expectedOrder.push_back(key);
    }
    EXPECT_EQ(order, expectedOrder);
    // The sum over all lists shows that no record was lost or filed twice.
    size_t filed = 0;
    for (const auto& [key, list] : dataset.m_typeIndex) {
        filed += list.size();
    }
    EXPECT_EQ(filed, 30000u);
    const CDataset::RecordList* kind5 = dataset.RecordsOfType("kind 5");
    ASSERT_NE(kind5, nullptr);
    EXPECT_LT((*kind5)[0], (*kind5)[1]);  // in file order
}

TEST_F(CDatasetLoad, EveryFaunaidColumnFilesTheRow) {
    // With the id column named twice, the row is filed under both texts while its record
    // shows the later one.
    CDataset dataset((m_temp + "/grimlore").c_str());
    // The second row ends before the repeated column. It has only its first id, 3, and must still
    // be found by it.
    Write("monsters.csv", "faunaid,Level,faunaid\n1,5,2\n3,6\n");
    PointAt(dataset, m_temp);
    ASSERT_EQ(dataset.m_monsterRecords.Size(), 2u);
    EXPECT_EQ(dataset.FindMonster("1"), &dataset.m_monsterRecords[0]);
    EXPECT_EQ(dataset.FindMonster("2"), &dataset.m_monsterRecords[0]);
    EXPECT_EQ(dataset.m_monsterRecords[0].Find("faunaid"), "2");
    EXPECT_EQ(dataset.FindMonster("3"), &dataset.m_monsterRecords[1]);
}

TEST_F(CDatasetLoad, DeliveredDatasetReadsWhole) {
    const std::string folder = kDataDir + "/../../resources/dataset";
    CDataset dataset((folder + "/grimlore").c_str());
    PointAt(dataset, folder);

    // Lower bounds and not exact counts, so the delivered files can gain rows without a change
    // here.
    ASSERT_GE(dataset.m_faunaRecords.Size(), 400u);
    EXPECT_GE(dataset.m_typeIndex.size(), 25u);
    const size_t columns = dataset.FaunaColumns().size();
    size_t withMonsters = 0;
    size_t typed = 0;
    for (const CreatureRecord& record : dataset.m_faunaRecords) {
        // A row with too few or too many fields usually means a missing quote or a stray comma in
        // the delivered file.
        EXPECT_EQ(record.FieldCount(), columns) << record.Field(0);
        const std::string_view name = record.Find("name").value_or("");
        // A name that starts with "~" or a blank would show that its quoting was not understood
        // when the file was read.
        EXPECT_FALSE(name.empty() || name.front() == '~' || name.front() == ' ') << name;
        if (dataset.FindMonster(record.Find("faunaid").value_or("")) != nullptr) {
            ++withMonsters;
        }
    }
    for (const auto& [key, list] : dataset.m_typeIndex) {
        typed += list.size();
    }
    // Holds only if every fauna record has a type field, even an empty one, and is filed once.
    EXPECT_EQ(typed, dataset.m_faunaRecords.Size());
    EXPECT_GT(withMonsters, dataset.m_faunaRecords.Size() / 2);
    // Some creatures have no monsters row, so code that joins the two files has to expect a null
    // lookup.
    EXPECT_LT(withMonsters, dataset.m_faunaRecords.Size());
    for (const CreatureRecord& record : dataset.m_monsterRecords) {
        EXPECT_EQ(record.FieldCount(), dataset.MonsterColumns().size()) << record.Field(0);
    }
}

}  // namespace
