#pragma once

#include <optional>
#include <string>

enum class RestoreKind { Revert, Original };

// Replaces a data file by a download or by one of its kept copies, keeping the one-level
// backup "<file>.last". Talks to the user through the message-box service and to the disk
// through the file-operations service (platform/).
class CBackupInstaller {
  public:
    // Moves `dataFile` to "<dataFile>.last", replacing the old backup in one step, and
    // `downloadPath` to `dataFile`, asking the user when the backup cannot be made (the old
    // backup then stays as it was). When the download cannot be moved, the backup is moved back
    // to `dataFile`, or stays where it is if that fails too. True when `dataFile` now holds the
    // download.
    static bool Install(const std::string& dataFile, const std::string& downloadPath);
    // Copies "<dataFile>.last" (Revert) or "<dataFile>.original" (Original) over `dataFile`,
    // reporting a failure. True when `dataFile` was replaced.
    static bool Restore(const std::string& dataFile, RestoreKind kind);

    // The reason shown for a failed copy: the system's text without its closing line break,
    // or "Unknown" when the system has none.
    static std::string ReasonText(const std::optional<std::string>& systemMessage);
};
