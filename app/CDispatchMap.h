#pragma once

// Dispatch maps: a class whose objects receive automation calls (the events of a driven
// program) lists its handlers once, between BEGIN_DISPATCH_MAP(Class, Base) and
// END_DISPATCH_MAP() in its source file, with DECLARE_DISPATCH_MAP() in its body. A call names
// its member by a dispatch identifier and carries its parameters in order; it goes to the
// first entry with that identifier in the object's class, then in its bases. The handlers are
// called through their virtual slots, so a derived class overrides a handler by overriding the
// function, without a map of its own.
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

class CCmdTarget;

using DISPID = long;

// One parameter of an automation call. A handler taking a reference sees the caller's value
// and may change it (a parameter passed by reference).
using COleVariant = std::variant<bool, long, std::string>;
using DISPPARAMS = std::vector<COleVariant>;

struct AFX_DISPMAP_ENTRY {
    const char* lpszName;
    DISPID lDispID;
    // Runs the handler; false when the parameters do not fit it (nothing is called then).
    std::function<bool(CCmdTarget*, DISPPARAMS&)> pfn;
};

class CDispatchMap {
  public:
    CDispatchMap(const CDispatchMap* pBaseMap, std::initializer_list<AFX_DISPMAP_ENTRY> entries)
        : m_pBaseMap(pBaseMap), m_entries(entries) {}

    const CDispatchMap* m_pBaseMap;
    std::vector<AFX_DISPMAP_ENTRY> m_entries;
};

namespace AfxDispMap {

template <class T, class... Args, std::size_t... I>
bool Call(T* target, void (T::*fn)(Args...), DISPPARAMS& params, std::index_sequence<I...>) {
    if (params.size() != sizeof...(Args)) {
        return false;
    }
    const bool fits = (std::holds_alternative<std::decay_t<Args>>(params[I]) && ...);
    if (!fits) {
        return false;
    }
    (target->*fn)(std::get<std::decay_t<Args>>(params[I])...);
    return true;
}

template <class T, class... Args>
AFX_DISPMAP_ENTRY Function(const char* name, DISPID id, void (T::*fn)(Args...)) {
    return {name, id, [fn](CCmdTarget* t, DISPPARAMS& params) {
                return Call(static_cast<T*>(t), fn, params, std::index_sequence_for<Args...>{});
            }};
}

}  // namespace AfxDispMap

#define DECLARE_DISPATCH_MAP()                       \
  protected:                                         \
    static const CDispatchMap* GetThisDispatchMap(); \
                                                     \
  public:                                            \
    const CDispatchMap* GetDispatchMap() const override;

#define BEGIN_DISPATCH_MAP(theClass, baseClass)            \
    const CDispatchMap* theClass::GetDispatchMap() const { \
        return GetThisDispatchMap();                       \
    }                                                      \
    const CDispatchMap* theClass::GetThisDispatchMap() {   \
        using ThisClass = theClass;                        \
        using TheBaseClass = baseClass;                    \
        static const CDispatchMap dispatchMap(TheBaseClass::GetThisDispatchMap(), {
#define END_DISPATCH_MAP() \
    });                    \
    return &dispatchMap;   \
    }

#define DISP_FUNCTION_ID(theClass, szExternalName, dispid, pfnMember) \
    AfxDispMap::Function<ThisClass>((szExternalName), (dispid), (pfnMember)),
