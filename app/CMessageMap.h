/*
 * Turns handlers of different signatures into uniform table entries. Each ON_... macro calls a
 * builder, which wraps a member function pointer in a lambda that casts the target to the
 * handler's class and unpacks the message parameters. The BEGIN and END macros gather these
 * entries into one static map per class, linked to the base class's map.
 */
#pragma once

// Message maps: each class that handles messages lists its handlers once, between
// BEGIN_MESSAGE_MAP(Class, Base) and END_MESSAGE_MAP() in its source file, with
// DECLARE_MESSAGE_MAP() in its body. A message goes to the first matching entry of the
// object's class, then of its bases; what no entry takes goes to the default handling.
#include <functional>
#include <initializer_list>
#include <vector>

#include "app/AfxWin.h"

class CCmdTarget;

// An entry for one control has nID equal to nLastID; messages without a control leave the code and
// both numbers 0.
struct AFX_MSGMAP_ENTRY {
    UINT nMessage;  // WM_COMMAND, WM_NOTIFY, WM_TIMER, ...
    UINT nCode;     // notification code (WM_COMMAND, WM_NOTIFY); 0 otherwise
    UINT nID;       // first control or command number (WM_COMMAND, WM_NOTIFY)
    UINT nLastID;   // last number of the range
    // Runs the handler; false when it declined (ON_NOTIFY_EX handlers that return FALSE).
    std::function<bool(CCmdTarget*, WPARAM, LPARAM, LRESULT*)> pfn;
};

class CMessageMap {
  public:
    // The base map is only pointed to and must outlive this one, as the function-local statics do.
    // Entries keep their written order, which decides between overlapping ones.
    CMessageMap(const CMessageMap* pBaseMap, std::initializer_list<AFX_MSGMAP_ENTRY> entries)
        : m_pBaseMap(pBaseMap), m_entries(entries) {}

    const CMessageMap* m_pBaseMap;
    std::vector<AFX_MSGMAP_ENTRY> m_entries;
};

// Entry builders used by the ON_... macros.
namespace AfxMsgMap {

// The cast is unchecked: the target must really be a T. The result is left untouched and the
// message always counts as handled.
template <class T>
AFX_MSGMAP_ENTRY Command(UINT code, UINT id, UINT lastId, void (T::*fn)()) {
    return {WM_COMMAND, code, id, lastId, [fn](CCmdTarget* t, WPARAM, LPARAM, LRESULT*) {
                (static_cast<T*>(t)->*fn)();
                return true;
            }};
}

template <class T>
AFX_MSGMAP_ENTRY CommandRange(UINT id, UINT lastId, void (T::*fn)(UINT)) {
    // One handler serves the range, so it gets the number from the low word of WPARAM: 0x00010005
    // gives 5.
    return {WM_COMMAND, BN_CLICKED, id, lastId, [fn](CCmdTarget* t, WPARAM w, LPARAM, LRESULT*) {
                (static_cast<T*>(t)->*fn)(LOWORD(w));
                return true;
            }};
}

// R is deduced, so handlers may return any type that converts to bool; false means declined.
// LPARAM must point to an NMHDR.
template <class T, class R>
AFX_MSGMAP_ENTRY NotifyExRange(UINT code, UINT id, UINT lastId,
                               R (T::*fn)(UINT, NMHDR*, LRESULT*)) {
    return {WM_NOTIFY, code, id, lastId, [fn](CCmdTarget* t, WPARAM, LPARAM l, LRESULT* r) {
                NMHDR* hdr = reinterpret_cast<NMHDR*>(l);
                return static_cast<bool>(
                    (static_cast<T*>(t)->*fn)(static_cast<UINT>(hdr->idFrom), hdr, r));
            }};
}

template <class T>
AFX_MSGMAP_ENTRY Message(UINT message, LRESULT (T::*fn)(WPARAM, LPARAM)) {
    return {message, 0, 0, 0, [fn](CCmdTarget* t, WPARAM w, LPARAM l, LRESULT* r) {
                *r = (static_cast<T*>(t)->*fn)(w, l);
                return true;
            }};
}

template <class T>
AFX_MSGMAP_ENTRY SysCommand(void (T::*fn)(UINT, LPARAM)) {
    return {WM_SYSCOMMAND, 0, 0, 0, [fn](CCmdTarget* t, WPARAM w, LPARAM l, LRESULT*) {
                (static_cast<T*>(t)->*fn)(static_cast<UINT>(w), l);
                return true;
            }};
}

template <class T>
AFX_MSGMAP_ENTRY Timer(void (T::*fn)(UINT_PTR)) {
    return {WM_TIMER, 0, 0, 0, [fn](CCmdTarget* t, WPARAM w, LPARAM, LRESULT*) {
                (static_cast<T*>(t)->*fn)(static_cast<UINT_PTR>(w));
                return true;
            }};
}

template <class T>
AFX_MSGMAP_ENTRY Plain(UINT message, void (T::*fn)()) {
    return {message, 0, 0, 0, [fn](CCmdTarget* t, WPARAM, LPARAM, LRESULT*) {
                (static_cast<T*>(t)->*fn)();
                return true;
            }};
}

}  // namespace AfxMsgMap

// Leaves the class body in public access, so members after it need their own label if they are to
// be otherwise. The virtual function finds the map of the object's actual class.
#define DECLARE_MESSAGE_MAP()                      \
  protected:                                       \
    static const CMessageMap* GetThisMessageMap(); \
                                                   \
  public:                                          \
    const CMessageMap* GetMessageMap() const override;

// Opens a function and an initializer list that END_MESSAGE_MAP must close. The map is built on
// the first call, after its base's map, and the entry macros rely on the ThisClass alias.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)           \
    const CMessageMap* theClass::GetMessageMap() const { \
        return GetThisMessageMap();                      \
    }                                                    \
    const CMessageMap* theClass::GetThisMessageMap() {   \
        using ThisClass = theClass;                      \
        using TheBaseClass = baseClass;                  \
        static const CMessageMap messageMap(TheBaseClass::GetThisMessageMap(), {
#define END_MESSAGE_MAP() \
    });                   \
    return &messageMap;   \
    }

// Yields the same entry as ON_BN_CLICKED, so menu commands and button clicks share a handler. The
// trailing comma separates list entries.
#define ON_COMMAND(id, memberFxn) AfxMsgMap::Command<ThisClass>(BN_CLICKED, (id), (id), memberFxn),
#define ON_COMMAND_RANGE(id, idLast, memberFxn) \
    AfxMsgMap::CommandRange<ThisClass>((id), (idLast), memberFxn),
#define ON_CONTROL(code, id, memberFxn) \
    AfxMsgMap::Command<ThisClass>((code), (id), (id), memberFxn),
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
#define ON_NOTIFY_EX_RANGE(code, id, idLast, memberFxn) \
    AfxMsgMap::NotifyExRange<ThisClass>((code), (id), (idLast), memberFxn),
#define ON_NOTIFY_EX(code, id, memberFxn) ON_NOTIFY_EX_RANGE(code, id, id, memberFxn)
#define ON_MESSAGE(message, memberFxn) AfxMsgMap::Message<ThisClass>((message), memberFxn),
// These take no function name: the class must have OnSysCommand, OnTimer or OnDestroy with the
// builder's signature.
#define ON_WM_SYSCOMMAND() AfxMsgMap::SysCommand<ThisClass>(&ThisClass::OnSysCommand),
#define ON_WM_TIMER() AfxMsgMap::Timer<ThisClass>(&ThisClass::OnTimer),
#define ON_WM_DESTROY() AfxMsgMap::Plain<ThisClass>(WM_DESTROY, &ThisClass::OnDestroy),
