#pragma once

#include <memory>
#include <new>
#include <type_traits>
#include <utility>

// A standard allocator that leaves new elements of a container uninitialised where value
// initialisation would zero them: growing a block by resize() touches none of its memory, so
// that the threads that fill it later are the first to write its pages. Elements constructed
// with arguments are constructed as usual.
template <class T>
class CUninitializedAllocator : public std::allocator<T> {
  public:
    template <class U>
    struct rebind {
        using other = CUninitializedAllocator<U>;
    };
    CUninitializedAllocator() = default;
    template <class U>
    CUninitializedAllocator(const CUninitializedAllocator<U>&) noexcept {}

    template <class U>
    void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};
