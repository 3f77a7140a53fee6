#include "data/CDataset.h"

#include "data/CDataFolderSetting.h"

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

void CDataset::LoadDownloadSources() { m_sourceCount = CDownloadSourceList::Load(m_sources); }

void CDataset::SaveDownloadSources() { CDownloadSourceList::Save(m_sourceCount, m_sources); }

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
    const std::string* dataFile = DataFilePath(m_downloadTarget);
    if (dataFile != nullptr && CBackupInstaller::Install(*dataFile, m_downloadPath)) {
        Load();
        if (callback != nullptr) {
            callback(context);
        }
    }
    m_downloadReady = false;
}

void CDataset::RestoreBackup(int fileNumber, ReloadCallback callback, void* context,
                             RestoreKind kind) {
    const std::string* dataFile = DataFilePath(fileNumber);
    if (dataFile == nullptr) {
        return;
    }
    if (CBackupInstaller::Restore(*dataFile, kind)) {
        Load();
        if (callback != nullptr) {
            callback(context);
        }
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

// Load, the two readers, the indexes and the Clear operations follow.
