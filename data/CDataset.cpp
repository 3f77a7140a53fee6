#include "data/CDataset.h"

#include <future>
#include <memory>
#include <new>
#include <system_error>

#include "data/CDataFolderSetting.h"
#include "data/CFaunaCsvReader.h"
#include "data/CMonstersCsvReader.h"
#include "platform/CTextFileReader.h"

namespace {

// What StartPreload reads, for the first Load of the same files to take.
struct Preload {
    std::string faunaPath;
    std::string monstersPath;
    CRecordTable fauna;
    CRecordTable monsters;
    CRecordIdIndex monsterIndex;
    CDataset::TypeIndex typeIndex;
    CDataset::TypeNames typeNames;
    // Declared last, so that they are waited for before the tables go.
    std::future<void> faunaRead;
    std::future<void> monstersRead;
};
std::unique_ptr<Preload> g_preload;

}  // namespace

void CDataset::StartPreload(const char* modulePath) {
    g_preload.reset();
    auto preload = std::make_unique<Preload>();
    const std::string folder = CDataFolderSetting::Stored(modulePath);
    preload->faunaPath = folder + kFaunaFileName;
    preload->monstersPath = folder + kMonstersFileName;
    Preload* p = preload.get();
    try {
        p->faunaRead = std::async(std::launch::async, [p]() {
            ReadFauna(p->faunaPath, p->fauna);
            IndexTypes(p->fauna, p->typeIndex, p->typeNames);
        });
        p->monstersRead = std::async(std::launch::async, [p]() {
            ReadMonsters(p->monstersPath, p->monsters, p->monsterIndex);
        });
    } catch (const std::system_error&) {
        return;  // no thread to read on: the files are read by Load (a started read is waited for)
    }
    g_preload = std::move(preload);
}

bool CDataset::TakePreload() {
    if (!g_preload) {
        return false;
    }
    const std::unique_ptr<Preload> preload = std::move(g_preload);
    preload->faunaRead.wait();
    preload->monstersRead.wait();
    if (preload->faunaPath != m_faunaPath || preload->monstersPath != m_monstersPath) {
        return false;
    }
    preload->faunaRead.get();
    preload->monstersRead.get();
    m_faunaRecords.Swap(preload->fauna);
    m_monsterRecords.Swap(preload->monsters);
    m_monsterIndex.Swap(preload->monsterIndex, m_monsterRecords, preload->monsters);
    m_typeIndex.swap(preload->typeIndex);
    m_typeNames.swap(preload->typeNames);
    return true;
}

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
    m_monstersPath = m_dataFolder + kMonstersFileName;
    m_faunaPath = m_dataFolder + kFaunaFileName;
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
    if (TakePreload()) {
        return;
    }
    ClearFauna();
    ReadFaunaFile();
    ReadMonstersFile();
    BuildTypeIndex();
}

void CDataset::ReadFaunaFile() {
    ReadFauna(m_faunaPath, m_faunaRecords);
}

void CDataset::ReadFauna(const std::string& path, CRecordTable& fauna) {
    CTextFileReader reader;
    if (!reader.Open(path)) {
        return;
    }
    CFaunaCsvReader::Read(reader, fauna);
}

void CDataset::ReadMonstersFile() {
    ReadMonsters(m_monstersPath, m_monsterRecords, m_monsterIndex);
}

void CDataset::ReadMonsters(const std::string& path, CRecordTable& monsters,
                            CRecordIdIndex& index) {
    index.Clear();
    monsters.Clear();
    CTextFileReader reader;
    if (!reader.Open(path)) {
        return;
    }
    CMonstersCsvReader::Read(reader, monsters);
    // The index refers to the records and their texts, so it is built once all rows are in.
    const std::vector<uint32_t>* idPositions = monsters.Columns().Positions("faunaid");
    if (idPositions == nullptr) {
        return;
    }
    index.Build(monsters, *idPositions);
}

void CDataset::BuildTypeIndex() {
    IndexTypes(m_faunaRecords, m_typeIndex, m_typeNames);
}

void CDataset::IndexTypes(const CRecordTable& fauna, TypeIndex& types, TypeNames& names) {
    types = {};
    names = {};
    // The positions of "type" are looked up once; a record's type is under the last of them
    // that it reaches, as CreatureRecord::Find gives it.
    const std::vector<uint32_t>* typePositions = fauna.Columns().Positions("type");
    if (typePositions == nullptr) {
        return;
    }
    // The list of each type text as written, so that the upper-cased key is made and looked up
    // once per spelling rather than once per record: an open-addressing table of 8-byte slots
    // (the text's hash and its spelling's number), grown at half full.
    struct Spelling {
        std::string_view text;
        RecordList* list;
    };
    std::vector<Spelling> spellings;
    std::vector<uint64_t> slots(64);
    auto findSlot = [&slots, &spellings](std::string_view text, uint32_t hash) -> uint64_t& {
        const size_t mask = slots.size() - 1;
        for (size_t j = hash & mask;; j = (j + 1) & mask) {
            const uint64_t slot = slots[j];
            if (slot == 0 || (static_cast<uint32_t>(slot >> 32) == hash &&
                              spellings[static_cast<uint32_t>(slot) - 1].text == text)) {
                return slots[j];
            }
        }
    };
    for (const CreatureRecord& record : fauna) {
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
            uint64_t* slot = &findSlot(type, hash);
            if (*slot == 0) {
                auto [entry, added] = types.try_emplace(UpperCaseKey(type));
                if (added) {
                    try {
                        names.emplace(entry->first, type);
                    } catch (const std::bad_alloc&) {
                        types.erase(entry);  // the two maps keep the same keys
                        continue;
                    }
                }
                if ((spellings.size() + 1) * 2 > slots.size()) {
                    std::vector<uint64_t> bigger(slots.size() * 2);
                    slots.swap(bigger);
                    for (const uint64_t old : bigger) {
                        if (old != 0) {
                            findSlot(spellings[static_cast<uint32_t>(old) - 1].text,
                                     static_cast<uint32_t>(old >> 32)) = old;
                        }
                    }
                    slot = &findSlot(type, hash);
                }
                spellings.push_back(Spelling{type, &entry->second});
                *slot = (static_cast<uint64_t>(hash) << 32) | spellings.size();
            }
            spellings[static_cast<uint32_t>(*slot) - 1].list->push_back(&record);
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
