/*
 * Keeps a header's names by position and, the other way round, each name's positions in ascending
 * order, which a lookup walks from the back.
 */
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
    const std::vector<uint32_t>* positions = Positions(name);
    if (positions == nullptr) {
        return kAbsent;
    }
    // With positions {2, 7}, a row of 8 fields gives 7, a row of 5 gives 2, and a row of 2 gives
    // kAbsent.
    for (auto p = positions->rbegin(); p != positions->rend(); ++p) {
        if (*p < fieldCount) {
            return static_cast<int>(*p);
        }
    }
    return kAbsent;
}

const std::vector<uint32_t>* CColumnIndex::Positions(std::string_view name) const {
    auto it = m_positions.find(name);
    return it == m_positions.end() ? nullptr : &it->second;
}
