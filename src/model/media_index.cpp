#include "model/media_index.hpp"

#include <algorithm>

namespace rw {
namespace {

const std::string& orig_path_of(const audioliste* r) { return r->orig_file_path; }
int64_t file_index_of(const audioliste* r) { return r->file_index; }
int64_t orig_index_of(const audioliste* r) { return r->orig_file_index; }

template <class Map, class Key>
auto* bucket_of(Map& map, const Key& key) {
    auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
}

}  // namespace

void MediaIndex::take_in(ListIndex& li, audioliste* record) {
    const Entry e{li.next_seq++, record};
    li.by_orig_path[record->orig_file_path].push_back(e);
    li.by_file_index[record->file_index].push_back(e);
    li.by_orig_index[record->orig_file_index].push_back(e);
    li.last = record;
}

void MediaIndex::rebuild(ListIndex& li, const List& list) {
    li = ListIndex{};
    li.head = list.head();
    for (audioliste* r = list.head(); r; r = r->next) take_in(li, r);
}

MediaIndex::ListIndex& MediaIndex::sync(const List& list) {
    auto [it, fresh] = lists_.try_emplace(&list);
    ListIndex& li = it->second;
    if (fresh || li.head != list.head()) {
        rebuild(li, list);
    } else if (li.last) {
        // Records appended behind the last one taken in.
        for (audioliste* r = li.last->next; r; r = r->next) take_in(li, r);
    }
    return li;
}

template <class Key, class Get>
const MediaIndex::Entry* MediaIndex::first(const Bucket* bucket, const Key& key, Get get, const std::string* kind,
                                           bool& stale) {
    if (!bucket) return nullptr;
    for (const Entry& e : *bucket) {
        if (!(get(e.record) == key)) {
            stale = true;
            return nullptr;
        }
        if (!kind || e.record->media_type == *kind) return &e;
    }
    return nullptr;
}

audioliste* MediaIndex::find_reference(const List& list, const std::string& name, int64_t index,
                                       const std::string& kind) {
    const std::string* k = kind.empty() ? nullptr : &kind;
    for (;;) {
        ListIndex& li = sync(list);
        bool stale = false;
        const Entry* by_name = first(bucket_of(li.by_orig_path, name), name, orig_path_of, k, stale);
        const Entry* by_index = first(bucket_of(li.by_file_index, index), index, file_index_of, k, stale);
        if (stale) {
            rebuild(li, list);
            continue;  // a fresh index has no stale entries, so this runs at most twice
        }
        if (by_name && by_index) return (by_name->seq < by_index->seq ? by_name : by_index)->record;
        if (by_name) return by_name->record;
        return by_index ? by_index->record : nullptr;
    }
}

audioliste* MediaIndex::find_by_file_index(const List& list, int64_t index) {
    for (;;) {
        ListIndex& li = sync(list);
        bool stale = false;
        const Entry* e = first(bucket_of(li.by_file_index, index), index, file_index_of, nullptr, stale);
        if (!stale) return e ? e->record : nullptr;
        rebuild(li, list);
    }
}

audioliste* MediaIndex::find_by_orig_index(const List& list, int64_t orig_index) {
    for (;;) {
        ListIndex& li = sync(list);
        bool stale = false;
        const Entry* e = first(bucket_of(li.by_orig_index, orig_index), orig_index, orig_index_of, nullptr, stale);
        if (!stale) return e ? e->record : nullptr;
        rebuild(li, list);
    }
}

audioliste* MediaIndex::find_by_orig_path(const List& list, const std::string& orig_path) {
    for (;;) {
        ListIndex& li = sync(list);
        bool stale = false;
        const Entry* e = first(bucket_of(li.by_orig_path, orig_path), orig_path, orig_path_of, nullptr, stale);
        if (!stale) return e ? e->record : nullptr;
        rebuild(li, list);
    }
}

void MediaIndex::key_changed(const List& list, audioliste* record, const audioliste& old) {
    auto it = lists_.find(&list);
    if (it == lists_.end()) return;  // not indexed yet: the first look-up reads the keys as they are
    ListIndex& li = it->second;

    // Moves the record's entry from the bucket of its old key to that of its new key, keeping
    // each bucket in list order. False when the record is not where the index expects it.
    auto move = [record](auto& map, const auto& old_key, const auto& new_key) {
        if (old_key == new_key) return true;
        auto from = map.find(old_key);
        if (from == map.end()) return false;
        Bucket& b = from->second;
        auto e = std::find_if(b.begin(), b.end(), [record](const Entry& x) { return x.record == record; });
        if (e == b.end()) return false;
        const Entry moved = *e;
        b.erase(e);
        if (b.empty()) map.erase(from);
        Bucket& to = map[new_key];
        to.insert(std::upper_bound(to.begin(), to.end(), moved.seq,
                                   [](uint64_t seq, const Entry& x) { return seq < x.seq; }),
                  moved);
        return true;
    };
    const bool ok = move(li.by_orig_path, old.orig_file_path, record->orig_file_path) &&
                    move(li.by_file_index, old.file_index, record->file_index) &&
                    move(li.by_orig_index, old.orig_file_index, record->orig_file_index);
    // A record the index has not taken in yet is found by the next sync with its new keys;
    // anything else unexpected is repaired by indexing the list afresh.
    if (!ok) lists_.erase(it);
}

void MediaIndex::invalidate(const List& list) { lists_.erase(&list); }

}  // namespace rw
