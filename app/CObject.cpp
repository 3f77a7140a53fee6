/*
 * Ends the class chain with a null base and tests kinship from the object's virtual class.
 */
#include "app/CObject.h"

const CRuntimeClass CObject::classCObject = {"CObject", nullptr};

CObject::~CObject() = default;

const CRuntimeClass* CObject::GetRuntimeClass() const {
    return &classCObject;
}

bool CObject::IsKindOf(const CRuntimeClass* c) const {
    return c != nullptr && GetRuntimeClass()->IsDerivedFrom(c);
}
