/*
 * Hands out small blocks from large aligned chunks and keeps freed ones in a list per size. A
 * request first tries the list of its size, then the unused end of the newest chunk, then a new
 * chunk. The lists and the cut position are shared under one mutex, while blocks that go to the
 * heap bypass both.
 */
#include "platform/core/chunk_pool.h"

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace platform {

namespace {

constexpr bool sanitized() {
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

// Rounds up: 40 bytes take 3 grains, and 1024 take 64, the last index of `free_`.
constexpr std::size_t grains(std::size_t bytes) {
    return (bytes + ChunkPool::kGrain - 1) / ChunkPool::kGrain;
}

constexpr std::size_t wholeChunks(std::size_t bytes) {
    return (bytes + ChunkPool::kChunkBytes - 1) / ChunkPool::kChunkBytes * ChunkPool::kChunkBytes;
}

}  // namespace

const bool ChunkPool::kPooling = !sanitized();

ChunkPool::~ChunkPool() {
    for (void* c : chunks_)
        freeLargePages(c, kChunkBytes);
}

void* allocateLargePages(std::size_t bytes) {
    const std::size_t size = wholeChunks(bytes);
    void* p = ::operator new (size, std::align_val_t{ChunkPool::kChunkBytes});
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // A hint: where large pages are off or unsupported the block stays in small pages.
    madvise(p, size, MADV_HUGEPAGE);
#endif
    return p;
}

void freeLargePages(void* p, std::size_t /*bytes*/) noexcept {
    ::operator delete (p, std::align_val_t{ChunkPool::kChunkBytes});
}

// The caller holds `mutex_`. What is left of the previous chunk is given up, at most 1008 bytes,
// as the largest request is 1024.
void ChunkPool::addChunk() {
    void* c = allocateLargePages(kChunkBytes);
    chunks_.push_back(c);
    next_ = static_cast<char*>(c);
    end_ = next_ + kChunkBytes;
}

void* ChunkPool::allocate(std::size_t bytes, std::size_t align) {
    if (fromHeap(bytes, align)) return ::operator new (bytes, std::align_val_t{align});
    const std::size_t g = grains(bytes == 0 ? 1 : bytes);
    std::lock_guard lock(mutex_);
    if (FreeBlock* b = free_[g]) {
        free_[g] = b->next;
        return b;
    }
    const std::size_t size = g * kGrain;
    // Both pointers start null, so the first request also lands here. Chunks are aligned and cuts
    // are whole grains, so every block is aligned to 16.
    if (static_cast<std::size_t>(end_ - next_) < size) addChunk();
    void* p = next_;
    next_ += size;
    return p;
}

void ChunkPool::deallocate(void* p, std::size_t bytes, std::size_t align) noexcept {
    if (!p) return;
    if (fromHeap(bytes, align)) {
        ::operator delete (p, std::align_val_t{align});
        return;
    }
    const std::size_t g = grains(bytes == 0 ? 1 : bytes);
    std::lock_guard lock(mutex_);
    // The list link is written into the freed block itself, which the one-grain minimum leaves
    // room for.
    free_[g] = new (p) FreeBlock{free_[g]};
}

std::size_t ChunkPool::reserved() const {
    std::lock_guard lock(mutex_);
    return chunks_.size() * kChunkBytes;
}

}  // namespace platform
