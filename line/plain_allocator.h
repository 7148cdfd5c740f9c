// The allocator of the line library's vectors of elements wider than a byte. The standard
// one of libstdc++ 11 and later reports a size past the largest array through
// std::__throw_bad_array_new_length (GLIBCXX_3.4.29), which the runtimes the library is
// shipped for lack (SHIPPING.txt); this one reports it as bad_alloc and is otherwise the same.
#pragma once

#include <cstddef>
#include <limits>
#include <new>
#include <vector>

namespace zt7310::line {

template <typename T>
struct PlainAllocator {
    using value_type = T;

    PlainAllocator() = default;
    template <typename U>
    PlainAllocator(const PlainAllocator<U>&) noexcept {}

    T* allocate(std::size_t count) {
        if (count > std::numeric_limits<std::size_t>::max() / sizeof(T)) throw std::bad_alloc();
        return static_cast<T*>(::operator new(count * sizeof(T)));
    }
    void deallocate(T* at, std::size_t) noexcept { ::operator delete(at); }

    template <typename U>
    bool operator==(const PlainAllocator<U>&) const noexcept {
        return true;
    }
    template <typename U>
    bool operator!=(const PlainAllocator<U>&) const noexcept {
        return false;
    }
};

template <typename T>
using PlainVector = std::vector<T, PlainAllocator<T>>;

}  // namespace zt7310::line
