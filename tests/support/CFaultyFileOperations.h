#pragma once

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/CFileOperations.h"

// The real file operations, except that chosen ones fail with a chosen error number, as a
// locked, read-only, vanished or failing file would make them fail. Every operation that
// changes the disk or waits for it is logged, in order, before it is done, and a hook may run
// first (to end the process at a chosen step, for example).
class CFaultyFileOperations : public CFileOperations {
  public:
    enum class Step { Remove, Rename, Replace, Copy, Link, FlushAndClose, SyncFolder };
    struct Call {
        Step step;
        std::string path;  // for FlushAndClose the file's name, as the system gives it
        std::string to;    // the second name of Rename, Replace, Copy and Link
        bool operator==(const Call&) const = default;
    };

    // Makes `step` fail whenever its first path is `path`.
    void FailOn(Step step, const std::string& path, int error) { m_faults[{step, path}] = error; }
    // Makes SystemMessage give `text` for every number.
    void SetSystemMessage(std::optional<std::string> text) { m_systemMessage = std::move(text); }

    bool Remove(const std::string& path) override {
        return Allowed(Step::Remove, path) && CFileOperations::Remove(path);
    }
    bool Rename(const std::string& from, const std::string& to) override {
        return Allowed(Step::Rename, from, to) && CFileOperations::Rename(from, to);
    }
    bool Replace(const std::string& from, const std::string& to) override {
        return Allowed(Step::Replace, from, to) && CFileOperations::Replace(from, to);
    }
    bool Copy(const std::string& from, const std::string& to) override {
        return Allowed(Step::Copy, from, to) && CFileOperations::Copy(from, to);
    }
    bool Link(const std::string& existing, const std::string& name) override {
        return Allowed(Step::Link, existing, name) && CFileOperations::Link(existing, name);
    }
    bool FlushAndClose(std::FILE* file) override {
        if (!Allowed(Step::FlushAndClose, NameOf(file))) {
            std::fclose(file);  // closed all the same, as the real one does
            return false;
        }
        return CFileOperations::FlushAndClose(file);
    }
    bool SyncFolder(const std::string& folder) override {
        return Allowed(Step::SyncFolder, folder) && CFileOperations::SyncFolder(folder);
    }
    std::optional<std::string> SystemMessage(int error) const override {
        return m_systemMessage.has_value() ? *m_systemMessage
                                           : CFileOperations::SystemMessage(error);
    }

    std::vector<Call> m_calls;
    // Runs before each logged operation, given the number of operations logged before it.
    std::function<void(size_t)> m_beforeEach;

  private:
    // Logs the operation; false, with the chosen error number, when it is to fail.
    bool Allowed(Step step, const std::string& path, const std::string& to = "") {
        if (m_beforeEach) {
            m_beforeEach(m_calls.size());
        }
        m_calls.push_back({step, path, to});
        const auto fault = m_faults.find({step, path});
        if (fault == m_faults.end()) {
            return true;
        }
        SetLastError(fault->second);
        return false;
    }
    static std::string NameOf(std::FILE* file) {
        const std::string link = "/proc/self/fd/" + std::to_string(::fileno(file));
        char name[PATH_MAX];
        const ssize_t length = ::readlink(link.c_str(), name, sizeof name);
        return length > 0 ? std::string(name, static_cast<size_t>(length)) : std::string();
    }

    std::map<std::pair<Step, std::string>, int> m_faults;
    std::optional<std::optional<std::string>> m_systemMessage;
};
