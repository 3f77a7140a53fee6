#pragma once

#include "app/CRuntimeClass.h"

// Root of the classes that carry run-time class information.
class CObject {
  public:
    static const CRuntimeClass classCObject;

    virtual ~CObject();
    virtual const CRuntimeClass* GetRuntimeClass() const;
    // True when this object is of class `c` or of a class derived from it; false for null.
    bool IsKindOf(const CRuntimeClass* c) const;
};
