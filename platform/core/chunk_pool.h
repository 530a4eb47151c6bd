#pragma once
// Memory for the many small, long-lived records of one world (its objects, their components, the
// collision layer's objects), cut from a few large chunks instead of the general heap.
//
// A step walks thousands of these records; from the general heap they lie scattered among
// everything else the process ever allocated, and a large world spends its step waiting on the
// memory system's address translation. Cut from 2 MB chunks, in the order they were made, an
// object and its components share pages and often cache lines, and where the system supports it
// each chunk is one large page.
//
// Lifetime stays that of the shared pointers made with `PoolAllocator`: every allocator copy (the
// one inside each shared control block included) holds the pool, so a weak handle that outlives
// its world still frees into a live pool. Freed blocks go to a list per size and are handed out
// again; the chunks go back to the system with the pool.
//
// Under AddressSanitizer every block comes from the heap, so that the sanitizer still sees each
// allocation and its use after free.

#include <array>
#include <cstddef>
#include <memory>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

namespace platform {

class ChunkPool {
  public:
    static constexpr std::size_t kChunkBytes = std::size_t{2} << 20;
    /// Blocks are cut in steps of this; it is also the largest alignment the pool serves.
    static constexpr std::size_t kGrain = 16;
    /// Larger blocks (or more strictly aligned ones) come from the heap.
    static constexpr std::size_t kMaxBlock = 1024;
    /// False in sanitized builds: every block comes from the heap.
    static const bool kPooling;

    ChunkPool() = default;
    ChunkPool(const ChunkPool&) = delete;
    ChunkPool& operator=(const ChunkPool&) = delete;
    ~ChunkPool();

    void* allocate(std::size_t bytes, std::size_t align);
    /// `bytes` and `align` as given to `allocate`.
    void deallocate(void* p, std::size_t bytes, std::size_t align) noexcept;

    /// Bytes of chunks held.
    std::size_t reserved() const;

  private:
    static bool fromHeap(std::size_t bytes, std::size_t align) {
        return !kPooling || bytes > kMaxBlock || align > kGrain;
    }
    void addChunk();

    struct FreeBlock {
        FreeBlock* next;
    };
    // Blocks are made and freed by the world's own thread; the lock is there for a handle that
    // another thread lets go of last, and costs next to nothing uncontended.
    mutable std::mutex mutex_;
    std::vector<void*> chunks_;
    char* next_ = nullptr;
    char* end_ = nullptr;
    std::array<FreeBlock*, kMaxBlock / kGrain + 1> free_{};  // by size in grains
};

/// A standard allocator over a shared `ChunkPool`, for `std::allocate_shared` and containers.
template <class T>
class PoolAllocator {
  public:
    using value_type = T;

    explicit PoolAllocator(std::shared_ptr<ChunkPool> pool) noexcept : pool_(std::move(pool)) {}
    template <class U>
    PoolAllocator(const PoolAllocator<U>& other) noexcept : pool_(other.pool()) {}

    T* allocate(std::size_t n) {
        return static_cast<T*>(pool_->allocate(n * sizeof(T), alignof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept {
        pool_->deallocate(p, n * sizeof(T), alignof(T));
    }

    const std::shared_ptr<ChunkPool>& pool() const noexcept { return pool_; }

    template <class U>
    bool operator==(const PoolAllocator<U>& other) const noexcept {
        return pool_ == other.pool();
    }

  private:
    std::shared_ptr<ChunkPool> pool_;
};

/// Large blocks in whole chunks, laid on large pages where the system supports it; `bytes` is
/// rounded up to whole chunks the same way by both.
void* allocateLargePages(std::size_t bytes);
void freeLargePages(void* p, std::size_t bytes) noexcept;

/// A stateless allocator for the big arrays a step walks by index: arrays of a megabyte or more
/// take whole chunks on large pages, smaller ones come from the heap.
template <class T>
class LargePageAllocator {
  public:
    using value_type = T;
    static constexpr std::size_t kThreshold = ChunkPool::kChunkBytes / 2;

    LargePageAllocator() noexcept = default;
    template <class U>
    LargePageAllocator(const LargePageAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        const std::size_t bytes = n * sizeof(T);
        if (bytes < kThreshold)
            return static_cast<T*>(::operator new (bytes, std::align_val_t{alignof(T)}));
        return static_cast<T*>(allocateLargePages(bytes));
    }
    void deallocate(T* p, std::size_t n) noexcept {
        const std::size_t bytes = n * sizeof(T);
        if (bytes < kThreshold)
            ::operator delete (p, std::align_val_t{alignof(T)});
        else
            freeLargePages(p, bytes);
    }

    template <class U>
    bool operator==(const LargePageAllocator<U>&) const noexcept {
        return true;
    }
};

/// Destroys and frees an object made in a pool with `makePooled`, for `std::unique_ptr`. It keeps
/// the pool's plain address: the owner of such pointers keeps the pool alive longer than them.
template <class T>
struct PoolDelete {
    ChunkPool* pool = nullptr;
    void operator()(T* p) const noexcept {
        p->~T();
        pool->deallocate(p, sizeof(T), alignof(T));
    }
};

template <class T>
using PoolPtr = std::unique_ptr<T, PoolDelete<T>>;

/// A `T` made in `pool`, owned alone.
template <class T, class... Args>
PoolPtr<T> makePooled(ChunkPool& pool, Args&&... args) {
    void* p = pool.allocate(sizeof(T), alignof(T));
    try {
        return PoolPtr<T>(::new (p) T(std::forward<Args>(args)...), PoolDelete<T>{&pool});
    } catch (...) {
        pool.deallocate(p, sizeof(T), alignof(T));
        throw;
    }
}

}  // namespace platform
