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

}  // namespace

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

bool CBackupInstaller::Install(const std::string& dataFile, const std::string& downloadPath) {
    CFileOperations& files = CFileOperations::Current();
    const std::string backup = dataFile + ".last";

    // The data file takes the backup's name in one step, so the old backup is given up only
    // for it: without a data file, or when that move fails, the backup stays as it was.
    const bool backedUp = files.Replace(dataFile, backup);
    if (!backedUp) {
        const std::string warning =
            FillIn(kBackupWarning, {dataFile, backup, backup, backup, downloadPath, downloadPath});
        if (AfxMessageBox(warning, MB_YESNO) != IDYES) {
            return false;
        }
    }
    // After the backup the data file is gone and this is a plain rename. Without a backup it
    // replaces the data file in one step, so the old data are given up only for the new ones:
    // a download that cannot be moved leaves the data file as it was.
    if (files.Replace(downloadPath, dataFile)) {
        return true;
    }
    // The backup goes back in place, so that the data file keeps its data as the message says.
    if (backedUp && !files.Rename(backup, dataFile)) {
        // Then the data stay in the backup, which nothing here removes (Revert brings them
        // back), and the caller, told that nothing was installed, keeps the records it has.
    }
    AfxMessageBox(
        FillIn(kInstallFailure, {downloadPath, dataFile, dataFile, downloadPath, downloadPath}),
        MB_OK);
    return false;
}

bool CBackupInstaller::Restore(const std::string& dataFile, RestoreKind kind) {
    CFileOperations& files = CFileOperations::Current();
    const bool revert = kind == RestoreKind::Revert;
    const std::string source = dataFile + (revert ? ".last" : ".original");

    if (files.Copy(source, dataFile)) {
        return true;
    }
    const std::string reason = ReasonText(files.SystemMessage(files.LastError()));
    AfxMessageBox(FillIn(kCopyFailure, {source, dataFile, reason, revert ? "Revert" : "Original"}),
                  MB_OK);
    return false;
}
