#include "data/CCsvTableBuilder.h"

#include <new>

CCsvTableBuilder::CCsvTableBuilder(CRecordTable& table, const CTextFileReader& reader)
    : m_table(table), m_reader(reader) {}

void CCsvTableBuilder::AddField(std::string_view text) {
    if (m_rowLost || m_full) {
        return;
    }
    try {
        if (m_header) {
            m_names.emplace_back(text);
        } else if (!m_table.AddField(text)) {
            m_full = true;
        }
    } catch (const std::bad_alloc&) {
        m_rowLost = true;
    }
}

bool CCsvTableBuilder::EndLine() {
    const bool lost = m_rowLost;
    m_rowLost = false;
    if (m_header) {
        m_header = false;
        try {
            m_table.SetColumns(lost ? std::vector<std::string>() : std::move(m_names));
        } catch (const std::bad_alloc&) {
            m_table.SetColumns({});
        }
        m_names = {};
        return true;
    }
    if (m_full) {
        m_table.DiscardRow();
        return false;
    }
    if (lost) {
        m_table.DiscardRow();
        return true;
    }
    try {
        m_table.EndRow();
    } catch (const std::bad_alloc&) {
        m_table.DiscardRow();
        return true;
    }
    if (!m_reserved && m_table.Size() == kSampleRows) {
        m_reserved = true;
        try {
            m_table.ReserveFromSample(m_reader.BytesConsumed(), m_reader.SizeHint());
        } catch (const std::bad_alloc&) {
            // The table grows as it goes instead.
        }
    }
    return true;
}
