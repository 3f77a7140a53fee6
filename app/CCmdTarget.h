#pragma once

#include "app/AfxWin.h"
#include "app/CMessageMap.h"
#include "app/CObject.h"

// An object that receives messages through its message map.
class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)

  public:
    CCmdTarget();
    ~CCmdTarget() override;
    CCmdTarget(const CCmdTarget&) = delete;
    CCmdTarget& operator=(const CCmdTarget&) = delete;

    virtual const CMessageMap* GetMessageMap() const;

    // Looks the message up in the message maps of this object's class and its bases and runs
    // the first entry that takes it; false when none did. `*pResult` gets the handler's result.
    bool OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);

    // The application's wait cursor (see CWaitCursor).
    void BeginWaitCursor();
    void EndWaitCursor();
    void RestoreWaitCursor();

  protected:
    static const CMessageMap* GetThisMessageMap();
};
