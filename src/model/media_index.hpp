#pragma once
// Look-ups into the media lists that give the same record as a walk from the head, without the
// walk. A list reader registers every clip's media file, and a walk over 10 000 media records for
// each of 100 000 clips is quadratic; so is a save that asks for a record's length per clip.
//
// The index answers, per list:
//   find_reference      first record with (orig_file_path == name or file_index == index) and
//                       (kind empty or media_type == kind) -- the match of register_media_reference
//   find_by_file_index  first record with file_index == index
//   find_by_orig_index  first record with orig_file_index == index
//   find_by_orig_path   first record with orig_file_path == path
// "First" is list order: when the name and the index match different records, the earlier wins.
// media_type is read from the record at look-up time, so it may change freely.
//
// Keeping it right. The index follows a list on its own as long as records are only appended
// at the tail (RecordList::append, add_media_file): each look-up first takes in the records
// behind the last one it knows, and a list whose head changed (cleared, refilled) is indexed
// afresh. Anything else must be announced:
//   - changing orig_file_path, file_index or orig_file_index of a record already in the list:
//     call key_changed() for that record (cheap) or invalidate() for the list;
//   - unlinking or inserting records other than at the tail, or clearing a list and filling it
//     again other than through add_media_file: invalidate() the list;
//   - the project reset: clear().
// A record whose key no longer matches is noticed when a look-up meets it and the list is then
// indexed afresh; a record that silently took on a key is not, hence the rule above.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/record_list.hpp"
#include "model/records.hpp"

namespace rw {

class MediaIndex {
public:
    using List = RecordList<audioliste>;

    audioliste* find_reference(const List& list, const std::string& name, int64_t index, const std::string& kind);
    audioliste* find_by_file_index(const List& list, int64_t index);
    audioliste* find_by_orig_index(const List& list, int64_t orig_index);
    audioliste* find_by_orig_path(const List& list, const std::string& orig_path);

    // A record of the list has new keys; `old` holds the values it had when it was indexed
    // (only orig_file_path, file_index and orig_file_index are read).
    void key_changed(const List& list, audioliste* record, const audioliste& old);
    // Takes in the list as it is now. add_media_file calls it before it appends, so that a list
    // cleared since the last look-up is noticed while its head is still empty.
    void refresh(const List& list) { sync(list); }
    // Forget one list; its next look-up indexes it afresh.
    void invalidate(const List& list);
    // Forget every list (the project reset).
    void clear() { lists_.clear(); }

private:
    struct Entry {
        uint64_t seq;     // position in the list when indexed
        audioliste* record;
    };
    using Bucket = std::vector<Entry>;  // in list order
    struct ListIndex {
        audioliste* head = nullptr;
        audioliste* last = nullptr;     // the last record taken in
        uint64_t next_seq = 0;
        std::unordered_map<std::string, Bucket> by_orig_path;
        std::unordered_map<int64_t, Bucket> by_file_index;
        std::unordered_map<int64_t, Bucket> by_orig_index;
    };
    enum class Found { none, stale };

    ListIndex& sync(const List& list);
    static void take_in(ListIndex& li, audioliste* record);
    static void rebuild(ListIndex& li, const List& list);
    // First entry of a bucket whose record still has the key and passes the kind filter;
    // `stale` when an entry no longer has its key.
    template <class Key, class Get>
    static const Entry* first(const Bucket* bucket, const Key& key, Get get, const std::string* kind, bool& stale);

    std::unordered_map<const List*, ListIndex> lists_;
};

}  // namespace rw
