#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "data/CBackupInstaller.h"
#include "data/CDownloadSourceList.h"
#include "data/CRecordIdIndex.h"
#include "data/CRecordTable.h"
#include "data/DownloadProgress.h"
#include "data/ReloadCallback.h"
#include "platform/CFolderLock.h"
#include "sheet/CCreatureSheet.h"

class CParallelWork;
class CTypesByRange;
class CStopRequest;

// Everything the program knows about creatures: the records of fauna.csv and monsters.csv,
// their indexes, the file locations, the download sources, the state of a finished download
// and (through CCreatureSheet) the sheet of the creature on screen.
class CDataset : public CCreatureSheet {
  public:
    // File numbers, shared by download sources, restores and the choose-file dialog.
    static constexpr int kMonstersFile = 0;
    static constexpr int kFaunaFile = 1;

    using RecordList = std::vector<const CreatureRecord*>;
    using TypeIndex = std::unordered_map<std::string, RecordList>;
    using TypeNames = std::unordered_map<std::string, std::string>;
    static constexpr const char* kFaunaFileName = "fauna.csv";
    static constexpr const char* kMonstersFileName = "monsters.csv";
    // The creature id, the column that joins the two files; a data file's header names it.
    static constexpr const char* kCreatureIdColumn = "faunaid";

    // Reads the settings, then both files. `modulePath` names the file whose folder is the
    // default data folder; null means the running executable.
    explicit CDataset(const char* modulePath = nullptr);
    ~CDataset();
    CDataset(const CDataset&) = delete;
    CDataset& operator=(const CDataset&) = delete;

    // Re-reads both files and rebuilds the indexes. Invalidates every record pointer.
    void Load();
    // Starts reading the files of the stored data folder (as a dataset made with `modulePath`
    // finds it) as background tasks, so that the program's start-up can go on meanwhile. The
    // next Load waits for them and takes what was read when it reads the same files; otherwise
    // the reading is dropped. Reading that no Load takes is waited for by the next
    // StartPreload, or when the program ends. Without threads to read on, Load reads the files
    // itself. It makes and writes nothing: when the data folder is still to be made or filled
    // (a first run, CDataFolderSetting::StoredIfReady), nothing is read ahead and Load does it
    // all. Called from the main thread only.
    static void StartPreload(const char* modulePath);
    const CreatureRecord* FindMonster(std::string_view faunaId) const;
    // The fauna records of a type (upper-cased before the lookup), or null.
    const RecordList* RecordsOfType(std::string_view type) const;
    // Rebuilds the type index from the fauna records (part of Load; public for measurements).
    void BuildTypeIndex();

    // Fetches source `source` line by line into m_downloadPath, reporting progress before
    // every read and after every line written; on the download worker. m_downloadPath is
    // always a regular file of the transfer's own making (see CFileOperations::CreateOwnFile).
    // Sets m_downloadReady only when the whole body of a 200 (OK) response has been written
    // and is on the disk and, for the file numbers 0 and 1, it is a data file of that kind
    // (IsDataFile, within the byte limit of that file's records). A body that decodes to more
    // than that limit fails the transfer. A failure or `stop` leaves whatever was written and
    // the flag clear. Nothing is written when the source lacks its "url" or "type" entry or the
    // server gives no 200 response.
    // The transfer holds the data folder's lock (m_folderLock) from its start, and a finished
    // download keeps it until its install. When another holder has it (another copy of the
    // program changing the folder), the transfer fails at once, having asked and written
    // nothing, and sets m_downloadRefused.
    void DownloadSource(int source, DownloadProgress callback, void* context, CStopRequest* stop);
    // The file number of a source's "type" text, read as atoi reads it (leading white space,
    // a sign, digits; 0 without digits), limited to the range of the result.
    static int32_t DownloadTarget(std::string_view type);
    // Closes m_downloadFile if a transfer left it open.
    void CloseDownloadFile();
    // Installs a finished download (see CBackupInstaller::Install), then releases the data
    // folder's lock. After a transfer refused for the lock, tells the user so instead.
    void InstallDownload(ReloadCallback callback, void* context);
    // Restores a data file from a kept copy (see CBackupInstaller::Restore) under the data
    // folder's lock; while another holder has the lock, reports the copy as failed for that.
    void RestoreBackup(int fileNumber, ReloadCallback callback, void* context, RestoreKind kind);

    // The path of file number 0 or 1, or null for any other number.
    const std::string* DataFilePath(int fileNumber) const;
    // Whether the file at `path` is a data file of file number 0 or 1: read as the reader of
    // that file reads it, into records of at most `byteLimit` bytes (CRecordTable::ByteLimit),
    // it gives at least one record with a kCreatureIdColumn field that is not empty. Reads the
    // file once, no further than that record.
    static bool IsDataFile(const std::string& path, int fileNumber,
                           size_t byteLimit = CRecordTable::kDefaultByteLimit);

    static std::string UpperCaseKey(std::string_view text);

    // Records, in file order, and their indexes.
    CRecordTable m_monsterRecords;
    CRecordIdIndex m_monsterIndex;
    CRecordTable m_faunaRecords;
    TypeIndex m_typeIndex;
    TypeNames m_typeNames;

    // Download sources.
    int32_t m_sourceCount = 0;
    SourceMap m_sources;

    // File locations; the folder always ends with "/".
    std::string m_dataFolder;
    std::string m_monstersPath;
    std::string m_faunaPath;
    std::string m_downloadPath;

    // A download in progress or finished.
    std::FILE* m_downloadFile = nullptr;
    int32_t m_downloadTarget = 0;
    bool m_downloadReady = false;
    // The last transfer did nothing because another copy of the program held the data folder.
    bool m_downloadRefused = false;
    // One writer of the data folder at a time: held from the start of a transfer to the end
    // of its install, and during a restore.
    CFolderLock m_folderLock;

    const std::vector<std::string>& MonsterColumns() const {
        return m_monsterRecords.Columns().Names();
    }
    const std::vector<std::string>& FaunaColumns() const {
        return m_faunaRecords.Columns().Names();
    }

  private:
    // The records that file number 0 or 1 is read into, or null for any other number.
    const CRecordTable* DataFileRecords(int fileNumber) const;
    // Takes the data folder's lock, or holds it already; false only when another holder has
    // it. Where the folder keeps no locks, the caller goes on without.
    bool TakeFolderLock();
    // Reloads both files, then tells the caller once.
    void ReloadAndNotify(ReloadCallback callback, void* context);
    void LoadSettings(const char* modulePath);
    void SaveSettings();
    void LoadDownloadSources();
    void SaveDownloadSources();

    // Each on the threads of `work`: the two files of this dataset, and any file into tables.
    void ReadFaunaFile(CParallelWork& work);
    void ReadMonstersFile(CParallelWork& work);
    // fauna.csv with its type index.
    static void ReadFauna(const std::string& path, CRecordTable& fauna, TypeIndex& types,
                          TypeNames& names, CParallelWork& work);
    static void ReadMonsters(const std::string& path, CRecordTable& monsters, CRecordIdIndex& index,
                             CParallelWork& work);
    // The type index of `fauna`, from the pieces it was read in when they were filed as read.
    static void IndexTypes(const CRecordTable& fauna, TypeIndex& types, TypeNames& names,
                           CParallelWork& work, const CTypesByRange* filedAsRead = nullptr);
    // The same, filing the names on a second thread when there are many types when
    // `namesAside`; false (both maps empty) when memory ran out while they were.
    static bool IndexTypes(const CRecordTable& fauna, TypeIndex& types, TypeNames& names,
                           bool namesAside);
    // The same on the threads of `work`, for many records of few types; false (both maps left
    // empty) when the records are few or the types many. Throws when memory or threads run out.
    static bool IndexTypesOnThreads(const CRecordTable& fauna, TypeIndex& types, TypeNames& names,
                                    CParallelWork& work);
    // Takes the records and indexes StartPreload read when they are of this dataset's files.
    bool TakePreload();
    void ClearFauna();
    void ClearMonsters();
    void ClearTypeIndex();
    // The threads of `work`, made anew when there are none or the processors the program may
    // run on are now more or fewer.
    static CParallelWork& WorkOnEveryProcessor(std::unique_ptr<CParallelWork>& work);

    // The threads that read and index each file, kept from one load to the next so that a
    // reload need not start them again; they wait, doing nothing, in between.
    std::unique_ptr<CParallelWork> m_faunaWork;
    std::unique_ptr<CParallelWork> m_monstersWork;
};
