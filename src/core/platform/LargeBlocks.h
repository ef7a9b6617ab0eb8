#pragma once
// An allocator for the sheet's large arrays. A block of 128 KiB or more is mapped on
// its own with its pages made present at once, and one of two megabytes or more is marked for
// huge pages where the system gives them on request: filling a column then costs no page fault
// per four kilobytes, which in a virtual machine is a large part of reading a file. Smaller
// blocks come from the ordinary heap.
#include <cstddef>
#include <memory>
#include <new>

namespace kaldo {

inline constexpr std::size_t kLargeBlockBytes = std::size_t{128} << 10;
inline constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;

void* MapLargeBlock(std::size_t bytes);
// Makes the pages wholly inside a buffer about to be filled present at once (a no-op for a
// small one), as a large block's are.
void PopulateBuffer(void* buffer, std::size_t bytes);
void UnmapLargeBlock(void* block, std::size_t bytes);

template <class T>
struct LargeBlockAllocator {
    using value_type = T;
    LargeBlockAllocator() = default;
    template <class U>
    LargeBlockAllocator(const LargeBlockAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
        if (n * sizeof(T) < kLargeBlockBytes) return std::allocator<T>().allocate(n);
        return static_cast<T*>(MapLargeBlock(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept {
        if (n * sizeof(T) < kLargeBlockBytes) std::allocator<T>().deallocate(p, n);
        else UnmapLargeBlock(p, n * sizeof(T));
    }
    template <class U>
    bool operator==(const LargeBlockAllocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace kaldo
