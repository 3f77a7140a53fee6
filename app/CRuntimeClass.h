#pragma once

// Run-time class information: a class name and its base class, so an object can be asked
// whether it is of a given class or of one derived from it.
struct CRuntimeClass {
    const char* m_lpszClassName;
    const CRuntimeClass* m_pBaseClass;

    // True when this class is `base` or derives from it.
    bool IsDerivedFrom(const CRuntimeClass* base) const {
        for (const CRuntimeClass* c = this; c != nullptr; c = c->m_pBaseClass) {
            if (c == base) {
                return true;
            }
        }
        return false;
    }
};

// The run-time class of `Class`, a `const CRuntimeClass*`.
#define RUNTIME_CLASS(Class) (&Class::class##Class)

// In the class body: gives the class its run-time class (public).
#define DECLARE_DYNAMIC(Class)               \
  public:                                    \
    static const CRuntimeClass class##Class; \
    const CRuntimeClass* GetRuntimeClass() const override;

// In the source file: names the class and its base.
#define IMPLEMENT_DYNAMIC(Class, Base)                                       \
    const CRuntimeClass Class::class##Class = {#Class, RUNTIME_CLASS(Base)}; \
    const CRuntimeClass* Class::GetRuntimeClass() const {                    \
        return RUNTIME_CLASS(Class);                                         \
    }
