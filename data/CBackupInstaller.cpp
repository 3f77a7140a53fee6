#include "data/CBackupInstaller.h"

#include <initializer_list>
#include <string_view>

#include "platform/CFileOperations.h"
#include "platform/CMessageBoxService.h"

namespace {

// Each "%s" of `pattern` is replaced by the next of `args`. The arguments go in as they are:
// a "%" in a path or in a system text is an ordinary character.
std::string FillIn(std::string_view pattern, std::initializer_list<std::string_view> args) {
    std::string text;
    auto arg = args.begin();
    size_t pos = 0;
    for (size_t mark = pattern.find("%s"); mark != std::string_view::npos;
         mark = pattern.find("%s", pos)) {
        text += pattern.substr(pos, mark - pos);
        if (arg != args.end()) {
            text += *arg++;
        }
        pos = mark + 2;
    }
    text += pattern.substr(pos);
    return text;
}

constexpr std::string_view kBackupWarning =
    "Unable to rename the file \"%s\" to \"%s\".  If you already had\n"
    "a backup file of \"%s\", then it might be read only.\n"
    "\n"
    "Continuing will mean that the backup file \"%s\" may not be created\n"
    "or it might not contain your last data set.  It also will cause your current data set\n"
    "to be overwritten without being backed up -- this will affect the performance\n"
    "of the \"Revert\" function.\n"
    "\n"
    "Not continuing will mean your data file will not be updated with the data set\n"
    "contained in the file \"%s\".  However, the file \"%s\" will be\n"
    "left in the program directory.\n"
    "\n"
    "Do you wish to continue?";

constexpr std::string_view kInstallFailure =
    "Unable to rename the file \"%s\" to \"%s\".  Your data file of \"%s\",\n"
    "may be read only.  Your data file will not be updated with the data contained in the "
    "file\n"
    "\"%s\".  However, the file \"%s\" will be left in the program directory.";

constexpr std::string_view kCopyFailure =
    "Unable to copy the file \"%s\" to \"%s\".\n"
    "\n"
    "The reason is: \"%s\"\n"
    "\n"
    "The \"%s\" function has failed.";

// Why the data folder is not changed: the text of a refused download, and the reason of a
// refused restore.
constexpr std::string_view kFolderBusy =
    "Another copy of the program is changing the data folder.  Try again when it has "
    "finished.";

}  // namespace

std::string CBackupInstaller::SourceOf(const std::string& dataFile, RestoreKind kind) {
    return dataFile + (kind == RestoreKind::Revert ? ".last" : ".original");
}

std::string CBackupInstaller::ReasonText(const std::optional<std::string>& systemMessage) {
    if (!systemMessage.has_value() || systemMessage->empty()) {
        return "Unknown";
    }
    std::string_view reason = *systemMessage;
    if (reason.ends_with("\r\n")) {
        reason.remove_suffix(2);
    } else if (reason.ends_with('\n')) {
        reason.remove_suffix(1);
    }
    return std::string(reason);
}

std::string CBackupInstaller::PassingName(const std::string& dataFile) {
    return dataFile + ".last.new";
}

bool CBackupInstaller::Install(const std::string& dataFile, const std::string& downloadPath) {
    CFileOperations& files = CFileOperations::Current();
    const std::string backup = dataFile + ".last";
    const std::string passing = PassingName(dataFile);

    // Where the old data file is kept until the download is in place.
    enum class Kept { kNowhere, kUnderPassingName, kAsBackup };
    Kept kept = Kept::kNowhere;
    files.Remove(passing);  // left by a copy of the program that ended midway, if any
    if (files.Link(dataFile, passing)) {
        // A folder in the backup's place would refuse the old data file only after the
        // install: the backup cannot be made, which is known now.
        if (!files.NamesFolder(backup)) {
            kept = Kept::kUnderPassingName;
        } else {
            files.Remove(passing);
        }
    } else if (CFileOperations::GivesNoSecondNames(files.LastError()) &&
               files.Replace(dataFile, backup)) {
        // In one step, so that the old backup is given up only for the data file.
        kept = Kept::kAsBackup;
    }
    if (kept == Kept::kNowhere) {
        const std::string warning =
            FillIn(kBackupWarning, {dataFile, backup, backup, backup, downloadPath, downloadPath});
        if (AfxMessageBox(warning, MB_YESNO) != IDYES) {
            return false;
        }
    }
    // In one step: the old data are given up only for the new ones.
    if (files.Replace(downloadPath, dataFile)) {
        if (kept == Kept::kUnderPassingName) {
            files.Replace(passing, backup);
        }
        files.SyncFolder(CFileOperations::FolderOf(dataFile));
        return true;
    }
    if (kept == Kept::kUnderPassingName) {
        files.Remove(passing);
    } else if (kept == Kept::kAsBackup && files.Rename(backup, dataFile)) {
        // Back in place, so that the data file keeps its data as the message says; should that
        // fail, the data stay in the backup, which Revert brings back.
        files.SyncFolder(CFileOperations::FolderOf(dataFile));
    }
    AfxMessageBox(
        FillIn(kInstallFailure, {downloadPath, dataFile, dataFile, downloadPath, downloadPath}),
        MB_OK);
    return false;
}

bool CBackupInstaller::Restore(const std::string& dataFile, RestoreKind kind) {
    CFileOperations& files = CFileOperations::Current();
    const std::string source = SourceOf(dataFile, kind);
    if (files.Copy(source, dataFile)) {
        return true;
    }
    ReportFailedRestore(dataFile, kind, ReasonText(files.SystemMessage(files.LastError())));
    return false;
}

void CBackupInstaller::ReportBusyDownload() {
    AfxMessageBox(std::string(kFolderBusy), MB_OK);
}

void CBackupInstaller::ReportBusyRestore(const std::string& dataFile, RestoreKind kind) {
    ReportFailedRestore(dataFile, kind, std::string(kFolderBusy));
}

void CBackupInstaller::ReportFailedRestore(const std::string& dataFile, RestoreKind kind,
                                           const std::string& reason) {
    const bool revert = kind == RestoreKind::Revert;
    AfxMessageBox(FillIn(kCopyFailure, {SourceOf(dataFile, kind), dataFile, reason,
                                        revert ? "Revert" : "Original"}),
                  MB_OK);
}
