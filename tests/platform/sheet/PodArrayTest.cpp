#include <gtest/gtest.h>

#include <cstdint>

#include "platform/sheet/PodArray.h"

using ledgora::sheet::PodArray;

// Values survive growth past the size where blocks become mapped pages, inserts and copies of a
// mapped block, and shrinking back below that size.
TEST(PodArray, KeepsItsValuesAcrossSmallAndMappedBlocks) {
    constexpr std::uint32_t kCount = 3'000'000;  // 12 MB of values
    PodArray<std::uint32_t> values;
    for (std::uint32_t i = 0; i < kCount; ++i) values.push_back(i * 3);
    values.insert(1, 7);
    values.insert(values.size(), 9);
    ASSERT_EQ(values.size(), kCount + 2);
    EXPECT_EQ(values[0], 0u);
    EXPECT_EQ(values[1], 7u);
    EXPECT_EQ(values[2], 3u);
    EXPECT_EQ(values.back(), 9u);

    PodArray<std::uint32_t> copy = values;
    copy[5] = 1;
    EXPECT_EQ(values[5], 12u);
    EXPECT_EQ(copy[kCount], (kCount - 1) * 3);

    values.truncate(1000);
    values.shrinkToFit();
    EXPECT_LT(values.allocatedBytes(), std::size_t(1) << 21);
    EXPECT_EQ(values[999], 998u * 3);
    values.push_back(5);
    EXPECT_EQ(values.size(), 1001u);

    PodArray<std::uint32_t> moved = std::move(copy);
    EXPECT_TRUE(copy.empty());
    EXPECT_EQ(moved[kCount + 1], 9u);
    moved.clear();
    EXPECT_TRUE(moved.empty());
}
