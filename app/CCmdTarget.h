#pragma once

#include "app/AfxWin.h"
#include "app/CDispatchMap.h"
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
    virtual const CDispatchMap* GetDispatchMap() const;

    // Looks the message up in the message maps of this object's class and its bases and runs
    // the first entry that takes it; false when none did. `*pResult` gets the handler's result.
    bool OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    // Runs the dispatch map entry of member `dispid` with `params`; false when no entry of
    // this object's class or its bases has that identifier and takes those parameters.
    bool Invoke(DISPID dispid, DISPPARAMS& params);

    // The application's wait cursor (see CWaitCursor).
    void BeginWaitCursor();
    void EndWaitCursor();
    void RestoreWaitCursor();

  protected:
    static const CMessageMap* GetThisMessageMap();
    static const CDispatchMap* GetThisDispatchMap();
};
