#include "platform/sheet/LargeBlocks.h"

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
    // No MADV_HUGEPAGE: where free memory is fragmented, the first fault of each huge page may
    // compact memory synchronously, and a load once per run pays up to a second for that.
    return block;
}

void* remapLargeBlock(void* block, std::size_t oldBytes, std::size_t newBytes) {
    void* moved = mremap(block, oldBytes, newBytes, MREMAP_MAYMOVE);
    if (moved == MAP_FAILED) throw std::bad_alloc();
    return moved;
}

void unmapLargeBlock(void* block, std::size_t bytes) { munmap(block, bytes); }

void releaseLargeBlockPart(void* from, std::size_t bytes) { madvise(from, bytes, MADV_DONTNEED); }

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

void releaseLargeBlockPart(void*, std::size_t) {}

#endif

}  // namespace ledgora::sheet
