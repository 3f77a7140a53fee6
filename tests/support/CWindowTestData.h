#pragma once

#include <QFile>
#include <QString>
#include <QStringList>
#include <exception>
#include <memory>

#include "tests/support/CRegistryTestFolder.h"
#include "tests/support/CTemporaryFolder.h"

// The data of a main window under test: a fresh data folder holding copies of fixture files,
// and a fresh registry folder (CRegistryTestFolder) whose DataFilePath names that folder.
class CWindowTestData {
  public:
    // Copies `files` from the fixture folder `fixture` (ending with "/"). False on any failure.
    bool Prepare(const QString& fixture, const QStringList& files) {
        Reset();  // the folders before give the registry variable back first
        try {
            m_registry = std::make_unique<CRegistryTestFolder>();
            m_data = std::make_unique<CTemporaryFolder>();
            m_registry->StoreDataFolder(m_data->Path());
        } catch (const std::exception&) {
            return false;
        }
        for (const QString& name : files) {
            if (!QFile::copy(fixture + name, DataPath(name))) {
                return false;
            }
        }
        return true;
    }

    QString DataPath(const QString& name) const {
        return QString::fromLocal8Bit(*m_data / name.toLocal8Bit().toStdString());
    }

    void Reset() {
        m_data.reset();
        m_registry.reset();
    }

  private:
    std::unique_ptr<CRegistryTestFolder> m_registry;
    std::unique_ptr<CTemporaryFolder> m_data;
};
