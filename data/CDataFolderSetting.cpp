#include "data/CDataFolderSetting.h"

// Stand-in until the registry store exists.
std::string CDataFolderSetting::Load(const char*) { return "/tmp/"; }
void CDataFolderSetting::Save(const std::string&) {}
