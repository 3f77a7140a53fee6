#include "data/CDataset.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <system_error>
#include <utility>

#include "data/CDataFolderSetting.h"
#include "data/CFaunaCsvReader.h"
#include "data/CMonstersCsvReader.h"
#include "data/CParallelCsvReader.h"
#include "data/CTypesByRange.h"
#include "platform/CBackgroundTask.h"
#include "platform/CFileOperations.h"
#include "platform/CHttpFile.h"
#include "platform/CInternetException.h"
#include "platform/CInternetSession.h"
#include "platform/CModuleFileName.h"
#include "platform/CParallelWork.h"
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
    CBackgroundTask<> faunaRead;
    CBackgroundTask<> monstersRead;
};
std::unique_ptr<Preload> g_preload;

}  // namespace

void CDataset::StartPreload(const char* modulePath) {
    g_preload.reset();
    // Nothing is made or written before the program knows it can start: a first run that
    // still has to make its data folder reads its files in Load.
    const std::optional<std::string> ready = CDataFolderSetting::StoredIfReady(modulePath);
    if (!ready) {
        return;
    }
    const std::string& folder = *ready;
    auto preload = std::make_unique<Preload>();
    preload->faunaPath = folder + kFaunaFileName;
    preload->monstersPath = folder + kMonstersFileName;
    Preload* p = preload.get();
    try {
        p->faunaRead.Start([p]() {
            CParallelWork work(CParallelWork::Processors());
            ReadFauna(p->faunaPath, p->fauna, p->typeIndex, p->typeNames, work);
        });
        p->monstersRead.Start([p]() {
            CParallelWork work(CParallelWork::Processors());
            ReadMonsters(p->monstersPath, p->monsters, p->monsterIndex, work);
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
    preload->faunaRead.Wait();
    preload->monstersRead.Wait();
    if (preload->faunaPath != m_faunaPath || preload->monstersPath != m_monstersPath) {
        return false;
    }
    preload->faunaRead.Get();
    preload->monstersRead.Get();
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

bool CDataset::IsDataFile(const std::string& path, int fileNumber, size_t byteLimit) {
    CTextFileReader reader;
    if ((fileNumber != kMonstersFile && fileNumber != kFaunaFile) || !reader.Open(path)) {
        return false;
    }
    CRecordTable records;
    records.SetByteLimit(byteLimit);
    try {
        return fileNumber == kFaunaFile
                   ? CFaunaCsvReader::FindRecordWith(reader, records, kCreatureIdColumn)
                   : CMonstersCsvReader::FindRecordWith(reader, records, kCreatureIdColumn);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

void CDataset::CloseDownloadFile() {
    if (m_downloadFile != nullptr) {
        std::fclose(m_downloadFile);
        m_downloadFile = nullptr;
    }
}

namespace {

// Releases a lock when it goes out of scope, unless told to keep it.
class CReleaseOnExit {
  public:
    explicit CReleaseOnExit(CFolderLock& lock) : m_lock(lock) {}
    ~CReleaseOnExit() {
        if (!m_keep) {
            m_lock.Release();
        }
    }
    CReleaseOnExit(const CReleaseOnExit&) = delete;
    CReleaseOnExit& operator=(const CReleaseOnExit&) = delete;
    void Keep(bool keep) { m_keep = keep; }

  private:
    CFolderLock& m_lock;
    bool m_keep = false;
};

}  // namespace

bool CDataset::TakeFolderLock() {
    return m_folderLock.Take(m_dataFolder) != CFolderLock::Outcome::kHeldByOther;
}

void CDataset::InstallDownload(ReloadCallback callback, void* context) {
    if (m_downloadRefused) {
        m_downloadRefused = false;
        CBackupInstaller::ReportBusyDownload();
    }
    if (!m_downloadReady) {
        return;
    }
    m_downloadReady = false;  // cleared on every way out, also when the reload throws
    bool installed = false;
    {
        // The transfer's lock, held on to the end of the install; taken here if the transfer
        // did not (a download made ready otherwise).
        const CReleaseOnExit release(m_folderLock);
        const std::string* dataFile = DataFilePath(m_downloadTarget);
        if (dataFile != nullptr) {
            if (!TakeFolderLock()) {
                CBackupInstaller::ReportBusyDownload();
                return;
            }
            installed = CBackupInstaller::Install(*dataFile, m_downloadPath);
        }
    }
    if (installed) {
        ReloadAndNotify(callback, context);
    }
}

void CDataset::RestoreBackup(int fileNumber, ReloadCallback callback, void* context,
                             RestoreKind kind) {
    const std::string* dataFile = DataFilePath(fileNumber);
    if (dataFile == nullptr) {
        return;
    }
    bool restored = false;
    {
        const CReleaseOnExit release(m_folderLock);
        if (!TakeFolderLock()) {
            CBackupInstaller::ReportBusyRestore(*dataFile, kind);
            return;
        }
        restored = CBackupInstaller::Restore(*dataFile, kind);
    }
    if (restored) {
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
    // same size. One set of threads serves every step of a file; two large files are read at the
    // same time, so that the steps of one that use few threads overlap the other's.
    CParallelWork& faunaWork = WorkOnEveryProcessor(m_faunaWork);
    CParallelWork& monstersWork = WorkOnEveryProcessor(m_monstersWork);
    CBackgroundTask<> monstersRead;
    if (faunaWork.Threads() > 1 && CParallelCsvReader::WorthThreads(m_monstersPath) &&
        CParallelCsvReader::WorthThreads(m_faunaPath)) {
        try {
            monstersRead.Start([this, &monstersWork]() { ReadMonstersFile(monstersWork); });
        } catch (const std::system_error&) {
            // No thread for it: read after the other.
        }
    }
    ReadFaunaFile(faunaWork);
    if (monstersRead.Started()) {
        monstersRead.Get();
    } else {
        ReadMonstersFile(faunaWork);
    }
}

CParallelWork& CDataset::WorkOnEveryProcessor(std::unique_ptr<CParallelWork>& work) {
    const size_t processors = CParallelWork::Processors();
    if (!work || work->Threads() != processors) {
        work.reset();
        work = std::make_unique<CParallelWork>(processors);
    }
    return *work;
}

void CDataset::ReadFaunaFile(CParallelWork& work) {
    ReadFauna(m_faunaPath, m_faunaRecords, m_typeIndex, m_typeNames, work);
}

void CDataset::ReadFauna(const std::string& path, CRecordTable& fauna, TypeIndex& types,
                         TypeNames& names, CParallelWork& work) {
    // A file read in pieces has them filed by type as they are read.
    CTypesByRange filedAsRead;
    CParallelCsvReader::Options options;
    options.work = &work;
    options.pieceWork = &filedAsRead;
    CParallelCsvReader::ReadFile(path, CParallelCsvReader::Dialect::kFauna, fauna, options);
    IndexTypes(fauna, types, names, work, &filedAsRead);
}

void CDataset::ReadMonstersFile(CParallelWork& work) {
    ReadMonsters(m_monstersPath, m_monsterRecords, m_monsterIndex, work);
}

void CDataset::ReadMonsters(const std::string& path, CRecordTable& monsters, CRecordIdIndex& index,
                            CParallelWork& work) {
    index.Clear();
    // A file read in pieces has the ids of each hashed as it is read.
    CRecordIdIndex::IdsAsRead hashedAsRead(kCreatureIdColumn, work.Threads());
    CParallelCsvReader::Options options;
    options.work = &work;
    options.pieceWork = &hashedAsRead;
    CParallelCsvReader::ReadFile(path, CParallelCsvReader::Dialect::kMonsters, monsters, options);
    // The index refers to the records and their texts, so it is built once all rows are in.
    const std::vector<uint32_t>* idPositions = monsters.Columns().Positions(kCreatureIdColumn);
    if (idPositions == nullptr) {
        return;
    }
    index.Build(monsters, *idPositions, &work, &hashedAsRead);
}

void CDataset::BuildTypeIndex() {
    IndexTypes(m_faunaRecords, m_typeIndex, m_typeNames, WorkOnEveryProcessor(m_faunaWork));
}

namespace {

// A dataset with more distinct types than this files their names on a second thread.
constexpr size_t kTypesForConcurrentNames = 8192;
// How many type spellings IndexTypes keeps at hand (a power of two).
constexpr size_t kSpellingsKept = 4096;

// How far the names may run ahead of a sleeping filer before it is woken (a power of two):
// waking it for every name would cost the adding thread a system call each time.
constexpr size_t kNamesPerWake = 1024;

// The type names of new keys, in the order the keys were added, filed by a second thread while
// the first goes on through the records: the names map ends as if each had been added at once.
// The filer sleeps whenever it has caught up, until kNamesPerWake more names have come or the
// adding is finished.
class CTypeNameFiler {
  public:
    CTypeNameFiler(CDataset::TypeNames& names, size_t room) : m_names(names) {
        m_pending.resize(room);
        m_filer.Start([this]() { return Run(); });
    }
    ~CTypeNameFiler() { Finish(); }

    // Room for one name per record still to come: never more.
    void Add(const std::string& key, std::string_view name) {
        m_pending[m_added] = Pending{&key, name};
        m_published.store(++m_added, std::memory_order_release);
        if ((m_added & (kNamesPerWake - 1)) == 0) {
            WakeFiler();
        }
    }
    // Waits for every name to be filed; false when memory ran out on the way.
    bool Finish() {
        if (!m_waited) {
            m_finished.store(true, std::memory_order_release);
            WakeFiler();
            m_filedAll = m_filer.Get();
            m_waited = true;
        }
        return m_filedAll;
    }

  private:
    struct Pending {
        const std::string* key;  // in the type index, whose nodes do not move
        std::string_view name;
    };

    // After a name is published or the adding finished. Either the filer, going to sleep, sees
    // what was stored before the fence, or it is seen asleep here: it never sleeps through it.
    void WakeFiler() {
        std::atomic_thread_fence(std::memory_order_seq_cst);
        if (m_asleep.load(std::memory_order_relaxed)) {
            m_asleep.store(false, std::memory_order_release);
            m_asleep.notify_one();
        }
    }

    bool Run() {
        size_t filed = 0;
        for (;;) {
            const size_t published = m_published.load(std::memory_order_acquire);
            for (; filed < published; ++filed) {
                try {
                    m_names.emplace(*m_pending[filed].key, m_pending[filed].name);
                } catch (const std::bad_alloc&) {
                    return false;
                }
            }
            if (m_finished.load(std::memory_order_acquire)) {
                // Every name was published before the finish.
                if (m_published.load(std::memory_order_acquire) == filed) {
                    return true;
                }
                continue;
            }
            m_asleep.store(true, std::memory_order_seq_cst);
            if (m_published.load(std::memory_order_seq_cst) == filed &&
                !m_finished.load(std::memory_order_seq_cst)) {
                m_asleep.wait(true, std::memory_order_acquire);
            }
            m_asleep.store(false, std::memory_order_relaxed);
        }
    }

    CDataset::TypeNames& m_names;
    std::vector<Pending> m_pending;
    size_t m_added = 0;
    std::atomic<size_t> m_published{0};
    std::atomic<bool> m_finished{false};
    std::atomic<bool> m_asleep{false};
    bool m_waited = false;
    bool m_filedAll = false;
    // Declared last: its thread has ended before the rest goes.
    CBackgroundTask<bool> m_filer;
};

}  // namespace

namespace {

// Below this many records, one thread files them all by type.
constexpr size_t kRecordsForThreadedTypes = 32768;
// Ranges of records per thread, so that busy threads hold up less of the work.
constexpr size_t kTypeRangesPerThread = 2;

}  // namespace

bool CDataset::IndexTypesOnThreads(const CRecordTable& fauna, TypeIndex& types, TypeNames& names,
                                   CParallelWork& work) {
    const size_t threads = work.Threads();
    if (fauna.Columns().Positions("type") == nullptr || threads <= 1 ||
        fauna.Size() < kRecordsForThreadedTypes) {
        return false;
    }
    CTypesByRange ranges;
    ranges.FileRanges(fauna, threads * kTypeRangesPerThread, work);
    return ranges.Join(fauna, types, names, work);
}

void CDataset::IndexTypes(const CRecordTable& fauna, TypeIndex& types, TypeNames& names,
                          CParallelWork& work, const CTypesByRange* filedAsRead) {
    types = {};
    names = {};
    try {
        if (filedAsRead != nullptr && filedAsRead->FiledAsRead(fauna)
                ? filedAsRead->Join(fauna, types, names, work)
                : IndexTypesOnThreads(fauna, types, names, work)) {
            return;
        }
    } catch (const std::exception&) {
        types = {};
        names = {};  // out of memory or threads: one by one instead
    }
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
        const std::optional<std::string_view> found = CTypesByRange::TypeOf(record, *typePositions);
        if (!found) {
            continue;
        }
        const std::string_view type = *found;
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
    // One writer of the data folder: the lock is taken before anything is asked or written,
    // and kept by a finished download for its install.
    m_downloadRefused = false;
    CReleaseOnExit release(m_folderLock);
    if (!TakeFolderLock()) {
        m_downloadRefused = true;
        return;
    }
    const int32_t target = DownloadTarget(type->second);
    const CRecordTable* records = DataFileRecords(target);
    CInternetSession session(ProgramName(), stop);
    // No more than the file's reader would take in, whatever the body decodes to.
    std::unique_ptr<CHttpFile> response = session.OpenURL(
        url->second, records != nullptr ? records->ByteLimit() : CRecordTable::kDefaultByteLimit);
    if (response == nullptr) {
        session.Close();
        return;
    }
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
        // The download becomes a data file only once it is on the disk: a power cut after the
        // install must not leave the data file short. A failed flush is a failed write.
        std::FILE* file = std::exchange(m_downloadFile, nullptr);
        const bool written = CFileOperations::Current().FlushAndClose(file);
        // A body that is not a file of the chosen kind (an error page, an empty body, a header
        // without records, ...) fails the transfer like a broken connection. A source of another
        // number installs nothing anyway.
        if (written &&
            (records == nullptr || IsDataFile(m_downloadPath, target, records->ByteLimit()))) {
            m_downloadTarget = target;
            m_downloadReady = true;
        }
    } catch (const CInternetException&) {
        response->Close();
        CloseDownloadFile();
    }
    response.reset();
    session.Close();
    release.Keep(m_downloadReady);
}
