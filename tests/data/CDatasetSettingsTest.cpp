/*
 * Checks where CDataset finds its data and what it leaves in the registry. Constructing it settles
 * the folder and paths and loads the records; closing its scope is what writes the settings. Both
 * tests therefore set up a registry folder first, keep the dataset in an inner block, and read the
 * local machine file only after that block ends.
 */
#include <gtest/gtest.h>

#include <string>

#include "BuildConfig.h"
#include "data/CDataset.h"
#include "platform/CRegistryStore.h"
#include "tests/support/CRegistryTestFolder.h"

namespace {

using namespace std::string_literals;

const std::string kProgramKey = "Software\\Tallowick\\Grimlore";

// A missing value comes back as a readable marker, so a failed comparison prints it instead of
// dereferencing null.
std::string Stored(const CRegFile& file, const std::string& key, const char* name) {
    const CRegFile::Value* value = file.FindValue(key, name);
    return value != nullptr ? value->data : "(missing)";
}

TEST(CDatasetSettings, FirstRunWritesTheProgramFolderAndTheBuiltInSources) {
    CRegistryTestFolder registry;
    CTemporaryFolder program;
    {
        CDataset dataset((program / "grimlore").c_str());
        EXPECT_EQ(dataset.m_dataFolder, program.Path());
        EXPECT_EQ(dataset.m_faunaPath, program / "fauna.csv");
        EXPECT_EQ(dataset.m_sourceCount, 2);
        EXPECT_FALSE(registry.Read("system.reg").has_value());  // nothing is written before exit
    }
    const CRegFile file = CRegistryStore::Read(CRegistryStore::Root::kLocalMachine);
    EXPECT_EQ(Stored(file, kProgramKey, "DataFilePath"), program.Path() + '\0');
    const std::string download = kProgramKey + "\\Download";
    // Count is four bytes, lowest first; the s suffix keeps the zeros, at which a plain literal
    // would be cut.
    EXPECT_EQ(Stored(file, download, "Count"), "\2\0\0\0"s);
    // Seven is Count plus url, name and type for each of the two sources: 1 + 2 * 3.
    EXPECT_EQ(file.Values(download).size(), 7u);
    EXPECT_EQ(Stored(file, download, "name0"), "Thornwick Creatures Compendium\0"s);
    EXPECT_EQ(Stored(file, download, "type0"), "1\0"s);
    EXPECT_EQ(Stored(file, download, "name1"), "Grimlore Default Dataset\0"s);
    EXPECT_EQ(Stored(file, download, "type1"), "0\0"s);
    EXPECT_EQ(Stored(file, download, "url1"),
              "http://" GRIMLORE_MAKER_HOST GRIMLORE_MAKER_DATA_FOLDER "monsters.csv\0"s);
}

TEST(CDatasetSettings, StoredFolderIsWhereTheDataAreRead) {
    CRegistryTestFolder registry;
    const std::string fixture = GRIMLORE_TEST_DATA_DIR "/dataset_basic";
    registry.StoreDataFolder(fixture);
    {
        // This folder differs from the stored one, so the paths below can only have come from the
        // registry.
        CDataset dataset("/nowhere/grimlore");
        EXPECT_EQ(dataset.m_dataFolder, fixture + "/");
        EXPECT_EQ(dataset.m_monstersPath, fixture + "/monsters.csv");
        EXPECT_EQ(dataset.m_downloadPath, fixture + "/download.dat");
        EXPECT_EQ(dataset.m_faunaRecords.Size(), 6u);
        EXPECT_GT(dataset.m_monsterRecords.Size(), 0u);
    }
    const CRegFile file = CRegistryStore::Read(CRegistryStore::Root::kLocalMachine);
    EXPECT_EQ(Stored(file, kProgramKey, "DataFilePath"), fixture + "/" + '\0');
}

}  // namespace
