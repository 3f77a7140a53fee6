#pragma once

#include <atomic>

// A service the program reaches through one object, which tests can replace. Derive as
// `class CService : public CReplaceableService<CService>`, with virtual operations whose own
// bodies are the real service; a replacement is a subclass that overrides some of them.
// Services are made by default and never copied; their destructor is virtual.
//
// - Current() is the replacement installed last and not yet removed, else the real service:
//   T as constructed by default, made on first use and kept to the end of the process.
// - The one way to replace: a CScopedReplacement installs its replacement when it is made and
//   puts back, when it ends, the service that was current before it. Replacements nest; end
//   them in the reverse order of their making, as scopes and class members do. A replacement
//   outlives its CScopedReplacement (one that installs itself holds it as its last member).
// - Current() may be called on any thread. Replacements are made and ended on one thread at a
//   time while no other thread is using the service; a thread started after a replacement is
//   made sees it.
template <class T>
class CReplaceableService {
  public:
    // The instance the program uses.
    static T& Current() {
        static T real;
        T* replacement = s_current.load(std::memory_order_acquire);
        return replacement != nullptr ? *replacement : real;
    }

    // Makes `replacement` the current service while this object lives.
    class CScopedReplacement {
      public:
        explicit CScopedReplacement(T& replacement)
            : m_previous(s_current.exchange(&replacement, std::memory_order_acq_rel)) {}
        ~CScopedReplacement() { s_current.store(m_previous, std::memory_order_release); }
        CScopedReplacement(const CScopedReplacement&) = delete;
        CScopedReplacement& operator=(const CScopedReplacement&) = delete;

      private:
        T* m_previous;  // null: the real service
    };

    virtual ~CReplaceableService() = default;
    CReplaceableService(const CReplaceableService&) = delete;
    CReplaceableService& operator=(const CReplaceableService&) = delete;

  protected:
    CReplaceableService() = default;

  private:
    static inline std::atomic<T*> s_current{nullptr};
};
