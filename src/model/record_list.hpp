#pragma once
// A list of records that the project owns: records live in a pool with stable addresses, are
// linked by their `next` field and appended at the tail in O(1). Unlinking takes a record out of
// the chain but keeps it in the pool until clear(): nothing is freed one by one.

#include <cstddef>

#include "model/record_pool.hpp"

namespace rw {

template <class T>
class RecordList {
public:
    RecordList() = default;
    RecordList(const RecordList&) = delete;
    RecordList& operator=(const RecordList&) = delete;

    T* head() const { return head_; }
    bool empty() const { return head_ == nullptr; }

    // Creates a record at the tail and returns it.
    T* append(T record = T{}) {
        record.next = nullptr;
        T* r = &pool_.emplace_back(std::move(record));
        T* t = tail();
        if (t) t->next = r; else head_ = r;
        tail_ = r;
        return r;
    }

    // Creates a record that belongs to no chain yet (the caller links it, e.g. after `prev`).
    T* make(T record = T{}) {
        record.next = nullptr;
        return &pool_.emplace_back(std::move(record));
    }

    // Links `r` behind `prev` (at the head when prev is null).
    void insert_after(T* prev, T* r) {
        if (prev) {
            r->next = prev->next;
            prev->next = r;
            if (tail_ == prev) tail_ = r;
        } else {
            r->next = head_;
            head_ = r;
            if (!r->next) tail_ = r;
        }
    }

    // Takes `r` out of the chain; `prev` is the record in front of it (null when r is the head).
    void unlink(T* prev, T* r) {
        if (prev) prev->next = r->next; else head_ = r->next;
        if (tail_ == r) tail_ = prev;
        r->next = nullptr;
    }

    // Drops every record (the project reset).
    void clear() { head_ = nullptr; tail_ = nullptr; pool_.clear(); }

    // Records in the chain, counted by walking it.
    size_t size() const { size_t n = 0; for (T* p = head_; p; p = p->next) ++n; return n; }

    T* tail() {
        // The cached tail is exact after append/insert/unlink; code that relinks `next` by hand
        // leaves a stale one, which is noticed here and found again by a walk.
        if (tail_ && !tail_->next && head_) return tail_;
        T* p = head_;
        while (p && p->next) p = p->next;
        tail_ = p;
        return p;
    }

private:
    T* head_ = nullptr;
    T* tail_ = nullptr;
    RecordPool<T> pool_;
};

}  // namespace rw
