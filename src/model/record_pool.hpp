#pragma once
// Storage of records that keeps each one at its address until the pool is cleared: records are
// linked to each other by pointer, so they may never move. They are made in blocks of many; a
// std::deque makes one block per record once a record is larger than 512 bytes (a clip is), and
// a list of a million clips then costs a million allocations.

#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace rw {

template <class T, size_t BlockRecords = 64>
class RecordPool {
public:
    RecordPool() = default;
    RecordPool(const RecordPool&) = delete;
    RecordPool& operator=(const RecordPool&) = delete;
    RecordPool(RecordPool&& other) noexcept
        : blocks_(std::move(other.blocks_)), used_(std::exchange(other.used_, BlockRecords)),
          size_(std::exchange(other.size_, 0)) {
        other.blocks_.clear();
    }
    RecordPool& operator=(RecordPool&& other) noexcept {
        if (this != &other) {
            clear();
            blocks_ = std::move(other.blocks_);
            other.blocks_.clear();
            used_ = std::exchange(other.used_, BlockRecords);
            size_ = std::exchange(other.size_, 0);
        }
        return *this;
    }
    ~RecordPool() { clear(); }

    template <class... Args>
    T& emplace_back(Args&&... args) {
        if (used_ == BlockRecords) {
            blocks_.push_back(std::unique_ptr<Block>(new Block));  // not zeroed: records are made in it
            used_ = 0;
        }
        T* record = ::new (static_cast<void*>(blocks_.back()->at(used_))) T(std::forward<Args>(args)...);
        ++used_;
        ++size_;
        return *record;
    }

    // Destroys every record; the addresses handed out are no longer valid.
    void clear() {
        for (size_t b = 0; b < blocks_.size(); ++b) {
            const size_t n = b + 1 == blocks_.size() ? used_ : BlockRecords;
            for (size_t i = 0; i < n; ++i) std::destroy_at(blocks_[b]->record(i));
        }
        blocks_.clear();
        used_ = BlockRecords;
        size_ = 0;
    }

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

private:
    struct Block {
        alignas(T) std::byte bytes[sizeof(T) * BlockRecords];
        void* at(size_t i) { return bytes + i * sizeof(T); }
        T* record(size_t i) { return std::launder(reinterpret_cast<T*>(at(i))); }
    };

    std::vector<std::unique_ptr<Block>> blocks_;
    size_t used_ = BlockRecords;  // records made in the last block (full: a new block is needed)
    size_t size_ = 0;
};

}  // namespace rw
