#pragma once

#include <optional>
#include <string>

enum class RestoreKind { Revert, Original };

// Replaces a data file by a download or by one of its kept copies, keeping the one-level
// backup "<file>.last". Talks to the user through the message-box service and to the disk
// through the file-operations service (platform/). The caller is the one writer of the folder
// meanwhile (CDataset holds its lock).
//
// What each name holds, at every moment and also after a crash or a power cut at any point:
// `dataFile` a whole version, the old one until the download takes its place in one step, and
// "<file>.last" a whole version, the older backup until it is replaced in one step by the old
// data file, only once the download is in place.
class CBackupInstaller {
  public:
    // Installs `downloadPath`, which must be on the disk already, as `dataFile`, the old data
    // file becoming "<dataFile>.last":
    // 1. a passing name left over is removed, and the old data file is given the passing name
    //    too (a second hard link), `dataFile` keeping it; should that fail, or the backup's
    //    place be a folder, the user is asked whether to install without a backup;
    // 2. the download takes the name `dataFile`, replacing the old data file in one step; when
    //    it cannot, the passing name is removed and both files stay as they were;
    // 3. the passing name takes the name "<dataFile>.last", replacing the older backup in one
    //    step (when it cannot, the old data stay under the passing name until the next
    //    install);
    // 4. the folder's entries are put on the disk.
    // On a file system without hard links the old data file is moved to "<dataFile>.last"
    // instead, and moved back when the download cannot take its place. True when `dataFile`
    // now holds the download.
    static bool Install(const std::string& dataFile, const std::string& downloadPath);
    // Copies "<dataFile>.last" (Revert) or "<dataFile>.original" (Original) over `dataFile`,
    // in one step once the copy is on the disk, and puts the folder's entries on the disk,
    // reporting a failure. True when `dataFile` was replaced.
    static bool Restore(const std::string& dataFile, RestoreKind kind);
    // The passing name of the old data file during an install.
    static std::string PassingName(const std::string& dataFile);

    // Tells the user that a download changed nothing because another copy of the program is
    // changing the data folder.
    static void ReportBusyDownload();
    // Tells the user, as a failed Restore does, that the copy was not made because another
    // copy of the program is changing the data folder.
    static void ReportBusyRestore(const std::string& dataFile, RestoreKind kind);

    // The reason shown for a failed copy: the system's text without its closing line break,
    // or "Unknown" when the system has none.
    static std::string ReasonText(const std::optional<std::string>& systemMessage);

  private:
    // "<dataFile>.last" or "<dataFile>.original".
    static std::string SourceOf(const std::string& dataFile, RestoreKind kind);
    // Message 3 of a restore of `dataFile`, giving `reason`.
    static void ReportFailedRestore(const std::string& dataFile, RestoreKind kind,
                                    const std::string& reason);
};
