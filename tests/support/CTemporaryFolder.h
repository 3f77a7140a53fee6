#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

// A fresh folder under the system's temporary folder, removed with everything in it at the
// end. Names given to it are relative to it; Path() ends with "/". A folder or file it cannot
// make throws std::runtime_error, which fails the test that needed it (under GoogleTest and Qt
// Test alike).
class CTemporaryFolder {
  public:
    CTemporaryFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "grimlore-XXXXXX").string();
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (::mkdtemp(name.data()) == nullptr) {
            throw std::runtime_error("cannot create a temporary folder");
        }
        m_path = std::string(name.data()) + "/";
    }
    ~CTemporaryFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    CTemporaryFolder(const CTemporaryFolder&) = delete;
    CTemporaryFolder& operator=(const CTemporaryFolder&) = delete;

    const std::string& Path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + name; }

    void Write(const std::string& name, const std::string& bytes) const {
        std::ofstream out(m_path + name, std::ios::binary | std::ios::trunc);
        out << bytes;
        if (!out.good()) {
            throw std::runtime_error("cannot write " + name);
        }
    }
    // The bytes of a file, or nothing when it cannot be read.
    std::optional<std::string> Read(const std::string& name) const {
        std::ifstream in(m_path + name, std::ios::binary);
        if (!in) {
            return std::nullopt;
        }
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    void MakeFolder(const std::string& name) const {
        std::filesystem::create_directories(m_path + name);
    }
    // The names in the folder itself or in one of its subfolders, dot files included.
    std::set<std::string> Names(const std::string& folder = "") const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_path + folder)) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }

  private:
    std::string m_path;
};
