#include "platform/LargeBlocks.h"

#include <cstdint>
#include <sys/mman.h>

namespace kaldo {

namespace {

std::size_t RoundUp(std::size_t bytes, std::size_t unit) { return (bytes + unit - 1) / unit * unit; }

// The size a block of bytes is mapped with: whole huge pages once it is as large as one.
std::size_t MappedSize(std::size_t bytes) {
    return RoundUp(bytes, bytes >= kHugePageBytes ? kHugePageBytes : std::size_t{4096});
}

}  // namespace

void* MapLargeBlock(std::size_t bytes) {
    const std::size_t size = MappedSize(bytes);
    if (size < bytes || size + kHugePageBytes < size) throw std::bad_alloc();
    const bool huge = size >= kHugePageBytes;
    // A huge block is mapped one huge page longer than asked, then trimmed, so that it starts on one.
    const std::size_t slack = huge ? kHugePageBytes : 0;
    void* mapped = mmap(nullptr, size + slack, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = huge ? RoundUp(start, kHugePageBytes) : start;
    if (aligned > start) munmap(mapped, aligned - start);
    if (start + slack > aligned) munmap(reinterpret_cast<void*>(aligned + size), start + slack - aligned);
    auto* block = reinterpret_cast<void*>(aligned);
    if (huge) madvise(block, size, MADV_HUGEPAGE);
    // Not being able to make the pages present now only means they come one fault at a time.
    madvise(block, size, MADV_POPULATE_WRITE);
    return block;
}

void PopulateBuffer(void* buffer, std::size_t bytes) {
    if (bytes < kLargeBlockBytes) return;
    const auto start = RoundUp(reinterpret_cast<std::uintptr_t>(buffer), 4096);
    const auto end = (reinterpret_cast<std::uintptr_t>(buffer) + bytes) / 4096 * 4096;
    if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE);
}

void UnmapLargeBlock(void* block, std::size_t bytes) { munmap(block, MappedSize(bytes)); }

}  // namespace kaldo
