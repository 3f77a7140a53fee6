#include "data/CColumnIndex.h"

void CColumnIndex::Assign(std::vector<std::string> names) {
    m_names = std::move(names);
    m_positions.clear();
    for (uint32_t i = 0; i < m_names.size(); ++i) {
        m_positions[m_names[i]].push_back(i);
    }
}

void CColumnIndex::Clear() {
    m_names.clear();
    m_positions.clear();
}

int CColumnIndex::Position(std::string_view name, size_t fieldCount) const {
    auto it = m_positions.find(name);
    if (it == m_positions.end()) {
        return kAbsent;
    }
    const std::vector<uint32_t>& positions = it->second;
    for (auto p = positions.rbegin(); p != positions.rend(); ++p) {
        if (*p < fieldCount) {
            return static_cast<int>(*p);
        }
    }
    return kAbsent;
}
