#pragma once

#include "platform/CReplaceableService.h"

// How long a connection may go without anything arriving (while connecting, or in the body)
// before its transfer fails: a setting each request reads when it starts.
//
// Requests read it through Current(): one minute unless a test has installed a shorter one.
class CStallTimeout : public CReplaceableService<CStallTimeout> {
  public:
    // The time in seconds, more than 0.
    virtual long Seconds() const;
};
