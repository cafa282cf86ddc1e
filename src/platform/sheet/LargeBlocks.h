#pragma once

#include <cstddef>

namespace ledgora::sheet {

/// Blocks from this size on are mapped pages of their own (see PodArray).
inline constexpr std::size_t kLargeBlockBytes = std::size_t(1) << 21;

/// A large block of mapped pages that grows without copying; throws std::bad_alloc.
void* mapLargeBlock(std::size_t bytes);
void* remapLargeBlock(void* block, std::size_t oldBytes, std::size_t newBytes);
void unmapLargeBlock(void* block, std::size_t bytes);
/// Gives the pages of a part of a block back; the part reads as zeros afterwards.
void releaseLargeBlockPart(void* from, std::size_t bytes);

}  // namespace ledgora::sheet
