/*
 * Dispatches window messages and member calls by searching tables of entries. The virtual map
 * getters give the table of the object's own class, and each table links to that of its base, so
 * derived entries are tried first. The search ends at the empty tables defined here. An entry may
 * decline by returning false, and the search then goes on.
 */
#include "app/CCmdTarget.h"

#include "app/CWaitCursor.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

CCmdTarget::CCmdTarget() = default;

CCmdTarget::~CCmdTarget() = default;

// Built on first use and kept until the program ends, so its address can be stored by derived
// maps. The null base ends the walk.
const CMessageMap* CCmdTarget::GetThisMessageMap() {
    static const CMessageMap messageMap(nullptr, {});
    return &messageMap;
}

const CMessageMap* CCmdTarget::GetMessageMap() const {
    return GetThisMessageMap();
}

const CDispatchMap* CCmdTarget::GetThisDispatchMap() {
    static const CDispatchMap dispatchMap(nullptr, {});
    return &dispatchMap;
}

const CDispatchMap* CCmdTarget::GetDispatchMap() const {
    return GetThisDispatchMap();
}

bool CCmdTarget::Invoke(DISPID dispid, DISPPARAMS& params) {
    for (const CDispatchMap* map = GetDispatchMap(); map != nullptr; map = map->m_pBaseMap) {
        for (const AFX_DISPMAP_ENTRY& entry : map->m_entries) {
            // Declined parameters do not end the search, so one identifier may have several
            // entries with different parameters.
            if (entry.lDispID == dispid && entry.pfn(this, params)) {
                return true;
            }
        }
    }
    return false;
}

namespace {

// The number a message is matched on, and its notification code.
void MessageKey(UINT message, WPARAM wParam, LPARAM lParam, UINT& code, UINT& id) {
    code = 0;
    id = 0;
    if (message == WM_COMMAND) {
        code = HIWORD(wParam);
        id = LOWORD(wParam);
    } else if (message == WM_NOTIFY && lParam != 0) {
        const NMHDR* hdr = reinterpret_cast<const NMHDR*>(lParam);
        code = hdr->code;
        // idFrom can be wider than UINT; only its low bits take part in matching.
        id = static_cast<UINT>(hdr->idFrom);
    }
}

}  // namespace

bool CCmdTarget::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    // Without a header there is no code or number to match, and a handler would receive a null
    // address.
    if (message == WM_NOTIFY && lParam == 0) {
        return false;
    }
    UINT code = 0;
    UINT id = 0;
    MessageKey(message, wParam, lParam, code, id);
    const bool ranged = message == WM_COMMAND || message == WM_NOTIFY;
    // Gives handlers somewhere to write when the caller wants no result.
    LRESULT ignored = 0;
    LRESULT* result = pResult != nullptr ? pResult : &ignored;
    for (const CMessageMap* map = GetMessageMap(); map != nullptr; map = map->m_pBaseMap) {
        for (const AFX_MSGMAP_ENTRY& entry : map->m_entries) {
            if (entry.nMessage != message) {
                continue;
            }
            // Both ends of the range are included: 100 to 105 takes 105 but not 106. Other
            // messages match on their number alone.
            if (ranged && (entry.nCode != code || id < entry.nID || id > entry.nLastID)) {
                continue;
            }
            if (entry.pfn(this, wParam, lParam, result)) {
                return true;
            }
        }
    }
    return false;
}

void CCmdTarget::BeginWaitCursor() {
    CWaitCursor::Begin();
}

void CCmdTarget::EndWaitCursor() {
    CWaitCursor::End();
}

void CCmdTarget::RestoreWaitCursor() {
    CWaitCursor::Restore();
}
