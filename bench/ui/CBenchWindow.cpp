/*
 * Gives a benchmark its own data folder and registry. The constructor makes the folder and points
 * the process-wide GRIMLORE_REGISTRY_DIR into it; Open then writes system.reg there before it
 * creates the window. An empty m_folder marks a failed constructor, and both open methods then
 * return false.
 */
#include "bench/ui/CBenchWindow.h"

#include <stdlib.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "bench/CSyntheticDataset.h"
#include "ui/CGrimloreDlg.h"

CBenchWindow::CBenchWindow(const char* prefix) {
    std::string folder =
        (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    // mkdtemp replaces the six X's in place, so it needs the string's own writable buffer.
    if (::mkdtemp(folder.data()) == nullptr) {
        return;
    }
    m_folder = folder + "/";
    std::filesystem::create_directory(m_folder + "registry");
    ::setenv("GRIMLORE_REGISTRY_DIR", (m_folder + "registry").c_str(), 1);
}

CBenchWindow::~CBenchWindow() {
    // The window goes first, while its folder still exists.
    if (m_dlg != nullptr) {
        m_dlg->DestroyWindow();
    }
    m_dlg.reset();
    if (!m_folder.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
}

bool CBenchWindow::Open(const std::string& moreRegistry) {
    if (m_folder.empty()) {
        return false;
    }
    {
        // The enclosing block closes the file before the dialog is created.
        std::ofstream reg(m_folder + "registry/system.reg", std::ios::binary);
        reg << "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Tallowick\\Grimlore]\n"
            << "\"DataFilePath\"=\"" << m_folder << "\"\n"
            << moreRegistry;
        if (!reg.good()) {
            return false;
        }
    }
    m_dlg = std::make_unique<CGrimloreDlg>(FALSE, nullptr);
    if (!m_dlg->Create(nullptr)) {
        m_dlg.reset();
        return false;
    }
    m_dlg->show();
    QApplication::processEvents();
    return true;
}

bool CBenchWindow::OpenOnMadeUpCreatures(size_t creatures) {
    // A set but non-numeric variable gives 0 creatures, not the argument.
    if (const char* count = std::getenv("GRIMLORE_BENCH_CREATURES")) {
        creatures = std::strtoul(count, nullptr, 10);
    }
    return !m_folder.empty() && CSyntheticDataset::Write(m_folder, creatures) && Open();
}
