#include "platform/sheet/LargeBlocks.h"

#include <cstdint>
#include <cstdlib>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace ledgora::sheet {

#if defined(__linux__)

void* mapLargeBlock(std::size_t bytes) {
    void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) throw std::bad_alloc();
    // Huge pages: a large block is filled front to back, one fault per 2 MiB instead of per 4 KiB.
    madvise(block, bytes, MADV_HUGEPAGE);
    return block;
}

void* remapLargeBlock(void* block, std::size_t oldBytes, std::size_t newBytes) {
    void* moved = mremap(block, oldBytes, newBytes, MREMAP_MAYMOVE);
    if (moved == MAP_FAILED) throw std::bad_alloc();
    madvise(moved, newBytes, MADV_HUGEPAGE);
    return moved;
}

void unmapLargeBlock(void* block, std::size_t bytes) { munmap(block, bytes); }

void preferHugePages(void* data, std::size_t bytes) {
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (begin + kLargeBlockBytes - 1) & ~(kLargeBlockBytes - 1);
    const std::uintptr_t last = (begin + bytes) & ~(kLargeBlockBytes - 1);
    if (first < last) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

#else

void* mapLargeBlock(std::size_t bytes) {
    void* block = std::malloc(bytes);
    if (!block) throw std::bad_alloc();
    return block;
}

void* remapLargeBlock(void* block, std::size_t, std::size_t newBytes) {
    void* moved = std::realloc(block, newBytes);
    if (!moved) throw std::bad_alloc();
    return moved;
}

void unmapLargeBlock(void* block, std::size_t) { std::free(block); }

void preferHugePages(void*, std::size_t) {}

#endif

}  // namespace ledgora::sheet
