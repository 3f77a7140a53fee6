#include "data/CBackupInstaller.h"

// Stand-in until the file-operations service exists.
bool CBackupInstaller::Install(const std::string&, const std::string&) { return false; }
bool CBackupInstaller::Restore(const std::string&, RestoreKind) { return false; }
