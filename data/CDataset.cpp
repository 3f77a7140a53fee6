#include "data/CDataset.h"

#include <new>

#include "data/CDataFolderSetting.h"
#include "data/CFaunaCsvReader.h"
#include "data/CMonstersCsvReader.h"
#include "platform/CTextFileReader.h"

CDataset::CDataset(const char* modulePath) {
    m_sources.clear();
    m_sourceCount = 0;
    LoadSettings(modulePath);
    Load();
    // The standings lists always hold seven texts each (std::array).
}

CDataset::~CDataset() {
    ClearTypeIndex();
    ClearFauna();
    ClearMonsters();
    SaveSettings();
}

void CDataset::LoadSettings(const char* modulePath) {
    m_dataFolder = CDataFolderSetting::Load(modulePath);
    m_monstersPath = m_dataFolder + "monsters.csv";
    m_faunaPath = m_dataFolder + "fauna.csv";
    m_downloadPath = m_dataFolder + "download.dat";
    LoadDownloadSources();
}

void CDataset::SaveSettings() {
    CDataFolderSetting::Save(m_dataFolder);
    SaveDownloadSources();
}

void CDataset::LoadDownloadSources() {
    m_sourceCount = CDownloadSourceList::Load(m_sources);
}

void CDataset::SaveDownloadSources() {
    CDownloadSourceList::Save(m_sourceCount, m_sources);
}

const std::string* CDataset::DataFilePath(int fileNumber) const {
    switch (fileNumber) {
        case kMonstersFile:
            return &m_monstersPath;
        case kFaunaFile:
            return &m_faunaPath;
        default:
            return nullptr;
    }
}

void CDataset::InstallDownload(ReloadCallback callback, void* context) {
    if (!m_downloadReady) {
        return;
    }
    m_downloadReady = false;  // cleared on every way out, also when the reload throws
    const std::string* dataFile = DataFilePath(m_downloadTarget);
    if (dataFile != nullptr && CBackupInstaller::Install(*dataFile, m_downloadPath)) {
        ReloadAndNotify(callback, context);
    }
}

void CDataset::RestoreBackup(int fileNumber, ReloadCallback callback, void* context,
                             RestoreKind kind) {
    const std::string* dataFile = DataFilePath(fileNumber);
    if (dataFile != nullptr && CBackupInstaller::Restore(*dataFile, kind)) {
        ReloadAndNotify(callback, context);
    }
}

void CDataset::ReloadAndNotify(ReloadCallback callback, void* context) {
    Load();
    if (callback != nullptr) {
        callback(context);
    }
}

std::string CDataset::UpperCaseKey(std::string_view text) {
    std::string key(text);
    for (char& c : key) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return key;
}

void CDataset::Load() {
    ClearFauna();
    ReadFaunaFile();
    ReadMonstersFile();
    BuildTypeIndex();
}

void CDataset::ReadFaunaFile() {
    CTextFileReader reader;
    if (!reader.Open(m_faunaPath)) {
        return;
    }
    CFaunaCsvReader::Read(reader, m_faunaRecords);
}

void CDataset::ReadMonstersFile() {
    ClearMonsters();
    CTextFileReader reader;
    if (!reader.Open(m_monstersPath)) {
        return;
    }
    CMonstersCsvReader::Read(reader, m_monsterRecords);
    // The index refers to the records and their texts, so it is built once all rows are in.
    const std::vector<uint32_t>* idPositions = m_monsterRecords.Columns().Positions("faunaid");
    if (idPositions == nullptr) {
        return;
    }
    m_monsterIndex.Build(m_monsterRecords, *idPositions);
}

void CDataset::BuildTypeIndex() {
    ClearTypeIndex();
    // The positions of "type" are looked up once; a record's type is under the last of them
    // that it reaches, as CreatureRecord::Find gives it.
    const std::vector<uint32_t>* typePositions = m_faunaRecords.Columns().Positions("type");
    if (typePositions == nullptr) {
        return;
    }
    // The list of each type text as written, so that the upper-cased key is made and looked up
    // once per spelling rather than once per record. An open-addressing table, grown at half.
    struct Spelling {
        std::string_view text;
        RecordList* list = nullptr;
        uint32_t hash = 0;
    };
    std::vector<Spelling> spellings(64);
    size_t spellingCount = 0;
    auto findSpelling = [&spellings](std::string_view text, uint32_t hash) -> Spelling& {
        const size_t mask = spellings.size() - 1;
        size_t j = hash & mask;
        while (spellings[j].list != nullptr &&
               (spellings[j].hash != hash || spellings[j].text != text)) {
            j = (j + 1) & mask;
        }
        return spellings[j];
    };
    for (const CreatureRecord& record : m_faunaRecords) {
        auto position = typePositions->rbegin();
        while (position != typePositions->rend() && *position >= record.FieldCount()) {
            ++position;
        }
        if (position == typePositions->rend()) {
            continue;
        }
        const std::string_view type = record.Field(*position);
        const uint32_t hash = CRecordIdIndex::Hash(type);
        try {
            Spelling* spelling = &findSpelling(type, hash);
            if (spelling->list == nullptr) {
                auto [entry, added] = m_typeIndex.try_emplace(UpperCaseKey(type));
                if (added) {
                    try {
                        m_typeNames.emplace(entry->first, type);
                    } catch (const std::bad_alloc&) {
                        m_typeIndex.erase(entry);  // the two maps keep the same keys
                        continue;
                    }
                }
                if ((spellingCount + 1) * 2 > spellings.size()) {
                    std::vector<Spelling> bigger(spellings.size() * 2);
                    spellings.swap(bigger);
                    for (const Spelling& old : bigger) {
                        if (old.list != nullptr) {
                            findSpelling(old.text, old.hash) = old;
                        }
                    }
                }
                spelling = &findSpelling(type, hash);
                *spelling = Spelling{type, &entry->second, hash};
                ++spellingCount;
            }
            spelling->list->push_back(&record);
        } catch (const std::bad_alloc&) {
            // This record belongs to no type.
        }
    }
}

void CDataset::ClearFauna() {
    m_faunaRecords.Clear();
}

void CDataset::ClearMonsters() {
    m_monsterIndex.Clear();
    m_monsterRecords.Clear();
}

void CDataset::ClearTypeIndex() {
    m_typeIndex = {};
    m_typeNames = {};
}

const CreatureRecord* CDataset::FindMonster(std::string_view faunaId) const {
    return m_monsterIndex.Find(faunaId);
}

const CDataset::RecordList* CDataset::RecordsOfType(std::string_view type) const {
    auto it = m_typeIndex.find(UpperCaseKey(type));
    return it == m_typeIndex.end() ? nullptr : &it->second;
}
