// The pools that a world's records are made in: blocks that never overlap, the alignment asked
// for, freed blocks handed out again, and a pool that lives as long as any block made with it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/core/chunk_pool.h"

using platform::ChunkPool;
using platform::LargePageAllocator;
using platform::PoolAllocator;

namespace {

std::uintptr_t address(const void* p) {
    return reinterpret_cast<std::uintptr_t>(p);
}

}  // namespace

TEST(ChunkPool, BlocksAreAlignedApartAndReusedBySize) {
    struct Case {
        std::size_t bytes;
        std::size_t align;
    };
    // Small and odd sizes, the largest pooled block, one past it, and an alignment the pool
    // leaves to the heap.
    const Case cases[] = {{1, 1},    {8, 8},     {24, 8},    {80, 16},
                          {200, 16}, {1024, 16}, {1025, 16}, {64, 64}};
    ChunkPool pool;
    struct Block {
        char* p;
        Case c;
    };
    std::vector<Block> blocks;
    for (int round = 0; round < 300; ++round)
        for (const Case& c : cases) {
            char* p = static_cast<char*>(pool.allocate(c.bytes, c.align));
            ASSERT_EQ(address(p) % c.align, 0u) << c.bytes << " bytes";
            std::memset(p, round & 0xFF, c.bytes);
            blocks.push_back({p, c});
        }
    std::sort(blocks.begin(), blocks.end(),
              [](const Block& a, const Block& b) { return a.p < b.p; });
    for (std::size_t i = 1; i < blocks.size(); ++i)
        ASSERT_LE(address(blocks[i - 1].p) + blocks[i - 1].c.bytes, address(blocks[i].p));
    // More than one chunk's worth was cut: the pool went on into a new chunk.
    if (ChunkPool::kPooling) {
        EXPECT_GE(pool.reserved(), ChunkPool::kChunkBytes);
    }

    void* freed = pool.allocate(80, 16);
    pool.deallocate(freed, 80, 16);
    void* again = pool.allocate(72, 8);  // the same size once rounded
    if (ChunkPool::kPooling) {
        EXPECT_EQ(again, freed);
    }
    pool.deallocate(again, 72, 8);
    for (const Block& b : blocks)
        pool.deallocate(b.p, b.c.bytes, b.c.align);
}

// A weak handle may outlive the world that made its object: the block under the shared count
// goes back only with the last handle, and the pool must still be there to take it.
TEST(ChunkPool, LivesUntilTheLastSharedBlockIsFreed) {
    auto pool = std::make_shared<ChunkPool>();
    const std::weak_ptr<ChunkPool> watch = pool;
    auto strong = std::allocate_shared<std::vector<int>>(PoolAllocator<int>(pool), 3, 7);
    std::weak_ptr<std::vector<int>> weak = strong;
    pool.reset();
    EXPECT_FALSE(watch.expired());
    strong.reset();
    EXPECT_TRUE(weak.expired());
    EXPECT_FALSE(watch.expired()) << "the count block of the weak handle is still in the pool";
    weak.reset();
    EXPECT_TRUE(watch.expired());
}

TEST(LargePageAllocator, ArraysKeepTheirContentsAsTheyGrowOntoWholeChunks) {
    std::vector<std::uint64_t, LargePageAllocator<std::uint64_t>> v;
    for (std::uint64_t i = 0; i < 600'000; ++i)
        v.push_back(i * 3);
    ASSERT_GE(v.capacity() * sizeof(std::uint64_t), LargePageAllocator<std::uint64_t>::kThreshold);
    EXPECT_EQ(address(v.data()) % ChunkPool::kChunkBytes, 0u);
    for (std::uint64_t i = 0; i < v.size(); ++i)
        ASSERT_EQ(v[i], i * 3);
    v.resize(10);
    v.shrink_to_fit();
    EXPECT_EQ(v.back(), 27u);
}
