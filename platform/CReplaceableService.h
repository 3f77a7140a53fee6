#pragma once

// A service the program reaches through one object, which tests can replace: Current() is the
// replacement installed with SetCurrent, else the real service (T as constructed by default,
// made on first use). Derive as `class CService : public CReplaceableService<CService>`.
template <class T>
class CReplaceableService {
  public:
    // The instance the program uses.
    static T& Current() {
        static T real;
        return s_current != nullptr ? *s_current : real;
    }
    // Installs `replacement` (null restores the real one); gives the one it replaces, null
    // when that was the real one.
    static T* SetCurrent(T* replacement) {
        T* previous = s_current;
        s_current = replacement;
        return previous;
    }

  private:
    static inline T* s_current = nullptr;
};
