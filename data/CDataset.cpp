#include "data/CDataset.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <memory>
#include <new>

#include "data/CDataFolderSetting.h"
#include "data/CFaunaCsvReader.h"
#include "data/CMonstersCsvReader.h"
#include "platform/CHttpFile.h"
#include "platform/CInternetException.h"
#include "platform/CInternetSession.h"
#include "platform/CModuleFileName.h"
#include "platform/CStopRequest.h"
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
    try {
        m_monsterIndex.reserve(m_monsterRecords.Size());
    } catch (const std::bad_alloc&) {
        // The index grows as it goes instead.
    }
    for (const CreatureRecord& record : m_monsterRecords) {
        // Every field under a "faunaid" column files the row; a later row takes the id over.
        for (uint32_t position : *idPositions) {
            if (position >= record.FieldCount()) {
                break;
            }
            try {
                m_monsterIndex.insert_or_assign(record.Field(position), &record);
            } catch (const std::bad_alloc&) {
                // This row cannot be found by its id; the others still can.
            }
        }
    }
}

void CDataset::BuildTypeIndex() {
    ClearTypeIndex();
    for (const CreatureRecord& record : m_faunaRecords) {
        const std::optional<std::string_view> type = record.Find("type");
        if (!type) {
            continue;
        }
        try {
            auto [entry, added] = m_typeIndex.try_emplace(UpperCaseKey(*type));
            if (added) {
                try {
                    m_typeNames.emplace(entry->first, *type);
                } catch (const std::bad_alloc&) {
                    m_typeIndex.erase(entry);  // the two maps keep the same keys
                    continue;
                }
            }
            entry->second.push_back(&record);
        } catch (const std::bad_alloc&) {
            // This record belongs to no type.
        }
    }
}

void CDataset::ClearFauna() {
    m_faunaRecords.Clear();
}

void CDataset::ClearMonsters() {
    m_monsterIndex = {};
    m_monsterRecords.Clear();
}

void CDataset::ClearTypeIndex() {
    m_typeIndex = {};
    m_typeNames = {};
}

const CreatureRecord* CDataset::FindMonster(std::string_view faunaId) const {
    auto it = m_monsterIndex.find(faunaId);
    return it == m_monsterIndex.end() ? nullptr : it->second;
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
    CInternetSession session(ProgramName(), stop);
    std::unique_ptr<CHttpFile> response = session.OpenURL(url->second);
    if (response == nullptr) {
        session.Close();
        return;
    }
    try {
        m_downloadFile = std::fopen(m_downloadPath.c_str(), "w");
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
        if (written) {
            m_downloadTarget = DownloadTarget(type->second);
            m_downloadReady = true;
        }
    } catch (const CInternetException&) {
        response->Close();
        CloseDownloadFile();
    }
    response.reset();
    session.Close();
}
