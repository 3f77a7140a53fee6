#include "data/CDataset.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <future>
#include <limits>
#include <memory>
#include <new>
#include <system_error>
#include <thread>

#include "data/CDataFolderSetting.h"
#include "data/CFaunaCsvReader.h"
#include "data/CMonstersCsvReader.h"
#include "platform/CFileOperations.h"
#include "platform/CHttpFile.h"
#include "platform/CInternetException.h"
#include "platform/CInternetSession.h"
#include "platform/CModuleFileName.h"
#include "platform/CStopRequest.h"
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

const CRecordTable* CDataset::DataFileRecords(int fileNumber) const {
    switch (fileNumber) {
        case kMonstersFile:
            return &m_monsterRecords;
        case kFaunaFile:
            return &m_faunaRecords;
        default:
            return nullptr;
    }
}

bool CDataset::IsDataFile(const std::string& path, int fileNumber) {
    CTextFileReader reader;
    if ((fileNumber != kMonstersFile && fileNumber != kFaunaFile) || !reader.Open(path)) {
        return false;
    }
    std::optional<std::vector<std::string>> columns;
    try {
        columns = fileNumber == kFaunaFile ? CFaunaCsvReader::ReadColumns(reader)
                                           : CMonstersCsvReader::ReadColumns(reader);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return columns.has_value() &&
           std::find(columns->begin(), columns->end(), kCreatureIdColumn) != columns->end();
}

void CDataset::CloseDownloadFile() {
    if (m_downloadFile != nullptr) {
        std::fclose(m_downloadFile);
        m_downloadFile = nullptr;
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
    // The tables are cleared by their reading, which keeps their blocks for files of about the
    // same size.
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
        fauna.Clear();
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
    CTextFileReader reader;
    if (!reader.Open(path)) {
        monsters.Clear();
        return;
    }
    CMonstersCsvReader::Read(reader, monsters);
    // The index refers to the records and their texts, so it is built once all rows are in.
    const std::vector<uint32_t>* idPositions = monsters.Columns().Positions(kCreatureIdColumn);
    if (idPositions == nullptr) {
        return;
    }
    index.Build(monsters, *idPositions);
}

void CDataset::BuildTypeIndex() {
    IndexTypes(m_faunaRecords, m_typeIndex, m_typeNames);
}

namespace {

// A dataset with more distinct types than this files their names on a second thread.
constexpr size_t kTypesForConcurrentNames = 8192;
// How many type spellings IndexTypes keeps at hand (a power of two).
constexpr size_t kSpellingsKept = 4096;

// The type names of new keys, in the order the keys were added, filed by a second thread while
// the first goes on through the records: the names map ends as if each had been added at once.
class CTypeNameFiler {
  public:
    CTypeNameFiler(CDataset::TypeNames& names, size_t room) : m_names(names) {
        m_pending.resize(room);
        m_thread = std::thread([this]() { Run(); });
    }
    ~CTypeNameFiler() { Finish(); }

    // Room for one name per record still to come: never more.
    void Add(const std::string& key, std::string_view name) {
        m_pending[m_added] = Pending{&key, name};
        m_published.store(++m_added, std::memory_order_release);
    }
    // Waits for every name to be filed; false when memory ran out on the way.
    bool Finish() {
        if (m_thread.joinable()) {
            m_finished.store(true, std::memory_order_release);
            m_thread.join();
        }
        return !m_failed;
    }

  private:
    struct Pending {
        const std::string* key;  // in the type index, whose nodes do not move
        std::string_view name;
    };
    void Run() {
        size_t filed = 0;
        for (;;) {
            const bool finished = m_finished.load(std::memory_order_acquire);
            const size_t published = m_published.load(std::memory_order_acquire);
            if (filed == published) {
                if (finished) {
                    return;
                }
                std::this_thread::yield();
                continue;
            }
            for (; filed < published; ++filed) {
                try {
                    m_names.emplace(*m_pending[filed].key, m_pending[filed].name);
                } catch (const std::bad_alloc&) {
                    m_failed = true;
                    return;
                }
            }
        }
    }

    CDataset::TypeNames& m_names;
    std::vector<Pending> m_pending;
    size_t m_added = 0;
    std::atomic<size_t> m_published{0};
    std::atomic<bool> m_finished{false};
    bool m_failed = false;  // read after the join
    std::thread m_thread;
};

}  // namespace

void CDataset::IndexTypes(const CRecordTable& fauna, TypeIndex& types, TypeNames& names) {
    if (!IndexTypes(fauna, types, names, true)) {
        // Memory ran out while the names were filed on the side: once more, one by one.
        IndexTypes(fauna, types, names, false);
    }
}

bool CDataset::IndexTypes(const CRecordTable& fauna, TypeIndex& types, TypeNames& names,
                          bool namesAside) {
    types = {};
    names = {};
    // The positions of "type" are looked up once; a record's type is under the last of them
    // that it reaches, as CreatureRecord::Find gives it.
    const std::vector<uint32_t>* typePositions = fauna.Columns().Positions("type");
    if (typePositions == nullptr) {
        return true;
    }
    // The lists of the type texts met lately, as written, so that a spelling met again needs no
    // upper-cased key and no look-up in the index: a small table, one entry per hash.
    struct Spelling {
        std::string_view text;
        RecordList* list = nullptr;
        uint32_t hash = 0;
    };
    std::vector<Spelling> spellings(kSpellingsKept);
    // With many types, the names map is filled by a second thread, in the same order.
    std::unique_ptr<CTypeNameFiler> nameFiler;
    for (size_t r = 0; r < fauna.Size(); ++r) {
        const CreatureRecord& record = fauna[r];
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
            Spelling& spelling = spellings[hash & (kSpellingsKept - 1)];
            if (spelling.list == nullptr || spelling.hash != hash || spelling.text != type) {
                auto [entry, added] = types.try_emplace(UpperCaseKey(type));
                if (added && nameFiler) {
                    nameFiler->Add(entry->first, type);
                } else if (added) {
                    try {
                        names.emplace(entry->first, type);
                    } catch (const std::bad_alloc&) {
                        types.erase(entry);  // the two maps keep the same keys
                        continue;
                    }
                }
                if (namesAside && !nameFiler && types.size() == kTypesForConcurrentNames) {
                    try {
                        nameFiler = std::make_unique<CTypeNameFiler>(names, fauna.Size() - r);
                    } catch (const std::exception&) {
                        namesAside = false;  // no second thread or no room: one by one
                    }
                }
                spelling = Spelling{type, &entry->second, hash};
            }
            spelling.list->push_back(&record);
        } catch (const std::bad_alloc&) {
            if (nameFiler) {
                nameFiler->Finish();
                types = {};
                names = {};
                return false;
            }
            // This record belongs to no type.
        }
    }
    if (nameFiler && !nameFiler->Finish()) {
        types = {};
        names = {};
        return false;
    }
    return true;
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

namespace {

// The user agent of downloads: the program's name, the base name of its file.
std::string ProgramName() {
    const std::optional<std::string> path = CModuleFileName::Get();
    if (!path.has_value() || path->empty()) {
        return "grimlore";
    }
    const size_t slash = path->rfind('/');
    return slash == std::string::npos ? *path : path->substr(slash + 1);
}

}  // namespace

int32_t CDataset::DownloadTarget(std::string_view type) {
    const std::string text(type);
    const long value = std::strtol(text.c_str(), nullptr, 10);  // saturates on overflow
    return static_cast<int32_t>(std::clamp<long>(value, std::numeric_limits<int32_t>::min(),
                                                 std::numeric_limits<int32_t>::max()));
}

void CDataset::DownloadSource(int source, DownloadProgress callback, void* context,
                              CStopRequest* stop) {
    const auto url = m_sources.find(CDownloadSourceList::SourceKey("url", source));
    const auto type = m_sources.find(CDownloadSourceList::SourceKey("type", source));
    if (url == m_sources.end() || type == m_sources.end()) {
        return;
    }
    const auto report = [&](uint32_t bytes, uint32_t total, bool announced) {
        if (callback != nullptr) {
            callback(context, bytes, total, announced);
        }
    };
    const int32_t target = DownloadTarget(type->second);
    const CRecordTable* records = DataFileRecords(target);
    CInternetSession session(ProgramName(), stop);
    std::unique_ptr<CHttpFile> response = session.OpenURL(url->second);
    if (response == nullptr) {
        session.Close();
        return;
    }
    // No more than the file's reader would take in, whatever the body decodes to.
    response->LimitBody(records != nullptr ? records->ByteLimit()
                                           : CRecordTable::kDefaultByteLimit);
    try {
        m_downloadFile = CFileOperations::Current().CreateOwnFile(m_downloadPath);
        if (m_downloadFile == nullptr) {
            throw CInternetException("the download file cannot be created");
        }
        uint32_t total = 0;
        const bool announced = response->QueryContentLength(total);
        if (!announced) {
            total = 0;
        }
        uint32_t bytes = 0;
        std::string line;
        for (bool end = false; !end;) {
            if (stop != nullptr && stop->IsRequested()) {
                throw CInternetException("stopped");
            }
            report(bytes, total, announced);
            end = !response->ReadString(line);
            if (!line.empty()) {
                line.push_back('\n');
                if (std::fwrite(line.data(), 1, line.size(), m_downloadFile) != line.size()) {
                    throw CInternetException("the download file cannot be written");
                }
                bytes += static_cast<uint32_t>(line.size());
                report(bytes, total, announced);
            }
        }
        response->Close();
        // What is still buffered must reach the file too: a failed close is a failed write.
        const bool written = std::fclose(m_downloadFile) == 0;
        m_downloadFile = nullptr;
        // A body that is not a file of the chosen kind (an error page, an empty body, ...)
        // fails the transfer like a broken connection. A source of another number installs
        // nothing anyway.
        if (written && (records == nullptr || IsDataFile(m_downloadPath, target))) {
            m_downloadTarget = target;
            m_downloadReady = true;
        }
    } catch (const CInternetException&) {
        response->Close();
        CloseDownloadFile();
    }
    response.reset();
    session.Close();
}
