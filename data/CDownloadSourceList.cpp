#include "data/CDownloadSourceList.h"

// Stand-in until the registry store exists.
int32_t CDownloadSourceList::Load(SourceMap&) { return 0; }
void CDownloadSourceList::Save(int32_t, const SourceMap&) {}
void CDownloadSourceList::AddBuiltInSources(SourceMap&) {}
