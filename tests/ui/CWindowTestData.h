#pragma once

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

// The data of a main window under test: a fresh data folder holding copies of fixture files,
// and a fresh registry folder (GRIMLORE_REGISTRY_DIR) whose DataFilePath names that folder.
class CWindowTestData {
  public:
    // Copies `files` from the fixture folder `fixture` (ending with "/"). False on any failure.
    bool Prepare(const QString& fixture, const QStringList& files) {
        m_registry = std::make_unique<QTemporaryDir>();
        m_data = std::make_unique<QTemporaryDir>();
        if (!m_registry->isValid() || !m_data->isValid()) {
            return false;
        }
        qputenv("GRIMLORE_REGISTRY_DIR", m_registry->path().toLocal8Bit());
        for (const QString& name : files) {
            if (!QFile::copy(fixture + name, DataPath(name))) {
                return false;
            }
        }
        QFile reg(m_registry->filePath(QStringLiteral("system.reg")));
        return reg.open(QIODevice::WriteOnly) &&
               reg.write(
                   "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Tallowick\\Grimlore]\n"
                   "\"DataFilePath\"=\"" +
                   m_data->path().toLocal8Bit() + "/\"\n") > 0;
    }

    QString DataPath(const QString& name) const { return m_data->filePath(name); }

    void Reset() {
        m_data.reset();
        m_registry.reset();
    }

  private:
    std::unique_ptr<QTemporaryDir> m_registry;
    std::unique_ptr<QTemporaryDir> m_data;
};
