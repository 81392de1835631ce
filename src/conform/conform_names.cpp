/*
 * Splits a file name into a take part and a track part for conforming, builds the example label
 * each name order shows, and folds ASCII case for comparisons and look-up keys. For the "at last"
 * orders, split_take_track reverses the stem first, so one forward search serves both directions,
 * and then reverses each part back.
 */
#include "conform/conform_names.hpp"

#include "model/numbers.hpp"
#include "platform/model_path.hpp"

namespace rw {

// Example with split '_' on "A_B_C": first_take with the second sign gives take "A" and track "B",
// and without it track "B_C". last_take without the second sign reads "C_B_A", so take is "C" and
// track is "A_B".
TakeTrack split_take_track(std::string_view name, char split, NameOrder order, bool second_split_sign) {
    const bool from_end = order == NameOrder::last_take || order == NameOrder::last_track;
    std::string text = model_stem(name);
    if (from_end) text = reverse_text(text);

    const size_t n = text.size();
    size_t p1 = split ? text.find(split) : std::string::npos;
    // With no split character, or none found, the first part is the whole stem and the second part
    // is empty.
    if (p1 == std::string::npos) p1 = n;
    size_t p2 = n;
    if (second_split_sign && split && p1 < n) {
        p2 = text.find(split, p1 + 1);
        if (p2 == std::string::npos) p2 = n;
    }
    std::string first = text.substr(0, p1);
    // p2 - p1 - 1 is the length between the two split characters. When p1 == n the second part is
    // empty.
    std::string second = p1 < n ? text.substr(p1 + 1, p2 - p1 - 1) : std::string();
    if (from_end) {
        first = reverse_text(first);
        second = reverse_text(second);
    }
    switch (order) {
        case NameOrder::first_take:
        case NameOrder::last_take: return {first, second};
        case NameOrder::first_track:
        case NameOrder::last_track: return {second, first};
    }
    // Reached only for a NameOrder value outside the four listed.
    return {first, second};
}

char split_char(std::string_view split_sign, size_t n) { return n < split_sign.size() ? split_sign[n] : '\0'; }

std::string name_example(NameOrder order, std::string_view split_sign, bool second_split_sign) {
    const std::string s(split_sign);
    switch (order) {
        case NameOrder::first_take:
            return second_split_sign ? "TakeID" + s + "TrackName" + s + "...*.wav" : "TakeID" + s + "TrackName.wav";
        case NameOrder::first_track:
            return second_split_sign ? "TrackName" + s + "TakeID" + s + "...*.wav" : "TrackName" + s + "TakeID.wav";
        case NameOrder::last_take:
            return second_split_sign ? "*..." + s + "TrackName" + s + "TakeID.wav" : "TrackName" + s + "TakeID.wav";
        case NameOrder::last_track:
            return second_split_sign ? "*..." + s + "TakeID" + s + "TrackName.wav" : "TakeID" + s + "TrackName.wav";
    }
    return {};
}

namespace {
// Only A-Z are lowered, so bytes above 127 must match exactly.
char lower_char(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

bool same_text(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lower_char(a[i]) != lower_char(b[i])) return false;
    return true;
}

std::string fold_case(std::string_view text) {
    std::string s(text);
    for (char& c : s) c = lower_char(c);
    return s;
}

}  // namespace rw
