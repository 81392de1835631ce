// Name interpretation (take and track parts of a file name), the example labels, the presets and
// the enabling rules of the Media Conforming dialog, and setting its options by name.

#include "conform/conform_names.hpp"

#include <gtest/gtest.h>

#include "conform/conform_controls.hpp"
#include "support/test_session.hpp"

namespace rw::test {
namespace {

// Folder and extension are cut off first, so "A001.T3.wav" with '.' still splits into A001 and T3.
// Only the given character splits, so '-' in T12-Boom is not a split when the sign is '_'. With no
// split, the whole name is the take in take-first order and the track in track-first order. The
// last orders read from the end, and the second-sign flag cuts the remainder off the track.
TEST(SplitTakeTrack, CutsNamesByOrderAndSplitSign) {
    using O = NameOrder;
    struct Case {
        const char* name;
        const char* file;
        char split;
        O order;
        bool second;
        const char* take;
        const char* track;
    };
    const Case cases[] = {
        {"first_take", "T12_Boom", '_', O::first_take, false, "T12", "Boom"},
        {"folder_and_extension_dropped", "D:\\Day 1\\T12_Boom.wav", '_', O::first_take, false, "T12", "Boom"},
        {"first_track", "Boom_T12.wav", '_', O::first_track, false, "T12", "Boom"},
        {"last_take_reads_from_the_end", "Boom_T12.wav", '_', O::last_take, false, "T12", "Boom"},
        {"last_track_reads_from_the_end", "T12_Boom.wav", '_', O::last_track, false, "T12", "Boom"},
        {"rest_stays_with_the_track", "T12_Boom_x", '_', O::first_take, false, "T12", "Boom_x"},
        {"second_sign_cuts_the_rest", "T12_Boom_x", '_', O::first_take, true, "T12", "Boom"},
        {"last_take_second_sign", "x_Boom_T12.wav", '_', O::last_take, true, "T12", "Boom"},
        {"last_take_without_second_sign", "x_Boom_T12.wav", '_', O::last_take, false, "T12", "x_Boom"},
        {"only_the_first_split_char_is_used", "T12-Boom", '_', O::first_take, false, "T12-Boom", ""},
        {"no_split_char_whole_name_first", "Sc5T3.wav", '_', O::first_take, false, "Sc5T3", ""},
        {"no_split_char_first_track", "Sc5T3.wav", '_', O::first_track, false, "", "Sc5T3"},
        {"empty_split_sign", "T12_Boom.wav", '\0', O::first_take, false, "T12_Boom", ""},
        {"dot_split_after_extension", "A001.T3.wav", '.', O::first_take, false, "A001", "T3"},
        {"split_at_the_end", "T12_.wav", '_', O::first_take, true, "T12", ""},
        {"empty_name", "", '_', O::last_track, false, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // split_take_track returns both parts at once; an empty part is an empty string.
        const TakeTrack got = split_take_track(c.file, c.split, c.order, c.second);
        EXPECT_EQ(got.take, c.take);
        EXPECT_EQ(got.track, c.track);
    }
}

// The pattern shows the order and the whole split sign "_-". With the second sign, first orders
// append "_-...*" and last orders prepend "*..._-". Last orders without a second sign read like
// the opposite first order.
TEST(NameExamples, PatternPerOrderWithAndWithoutSecondSign) {
    using O = NameOrder;
    struct Case {
        O order;
        bool second;
        const char* want;
    };
    const Case cases[] = {
        {O::first_take, false, "TakeID_-TrackName.wav"},
        {O::first_take, true, "TakeID_-TrackName_-...*.wav"},
        {O::first_track, false, "TrackName_-TakeID.wav"},
        {O::first_track, true, "TrackName_-TakeID_-...*.wav"},
        {O::last_take, false, "TrackName_-TakeID.wav"},
        {O::last_take, true, "*..._-TrackName_-TakeID.wav"},
        {O::last_track, false, "TakeID_-TrackName.wav"},
        {O::last_track, true, "*..._-TakeID_-TrackName.wav"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.want);
        EXPECT_EQ(name_example(c.order, "_-", c.second), c.want);
    }
}

// Members are built in declaration order, so `s` refers to the session and `c` is bound to it
// after `ts` exists.
class Controls : public ::testing::Test {
protected:
    TestSession ts;
    Session& s = ts.session;
    ConformControls c{s};
};

// With "all found tracks" on by default, the expand-tracks box starts disabled and holds "0".
TEST_F(Controls, DefaultsAndExamplesWhenShown) {
    const ConformOptions& o = c.options();
    EXPECT_TRUE(o.RECON_TC);
    EXPECT_EQ(o.expandtracks, "0");
    EXPECT_TRUE(o.RECON_ALL_FOUND_TRACKS);
    EXPECT_TRUE(o.BRoll_Rename);
    EXPECT_EQ(o.BRollSign, "B");
    EXPECT_TRUE(o.ConformAlsoInSubFolders);
    EXPECT_EQ(o.SPLITSIGN_EDL, "_-");
    EXPECT_EQ(o.SPLITSIGN_MEDIA, "_-");
    EXPECT_FALSE(c.expandtracks_enabled);
    EXPECT_EQ(c.example_edl_name, "TakeID_-TrackName.wav");
    EXPECT_EQ(c.example_media_name, "TakeID_-TrackName.wav");
}

// Each preset sets both split signs to one value and mirrors the mono-files choice into
// opt_conform_mono_only. A time-code reference shows "*.*" as its example. The EDL order is
// enabled exactly when EDL track names are not ignored. Numbers outside 0 to 9 return false.
TEST_F(Controls, PresetsSetTheirControls) {
    struct Case {
        int preset;
        ConformEdlRef edl_ref;
        ConformMediaRef media_ref;
        bool recon_tc, mono, ignore_names;
        const char* split;
        const char* edl_example;
        const char* media_example;
    };
    using E = ConformEdlRef;
    using M = ConformMediaRef;
    const Case cases[] = {
        {0, E::file_name, M::bwf_tape, true, true, false, "_", "TakeID_TrackName.wav", "TakeID_TrackName.wav"},
        {1, E::file_name, M::timecode, true, false, false, "_", "TakeID_TrackName.wav", "*.*"},
        {2, E::file_name, M::file_name, false, false, false, "_", "TrackName_TakeID.wav", "TrackName_TakeID.wav"},
        {4, E::timecode, M::timecode, false, false, false, "_", "*.*", "*.*"},
        {5, E::timecode, M::timecode, false, false, false, "_", "*.*", "*.*"},
        {6, E::file_name, M::file_name, false, false, false, ".", "TakeID.TrackName.wav", "TakeID.TrackName.wav"},
        {7, E::file_name, M::file_name, false, true, false, ".", "TakeID.TrackName....*.wav", "TakeID.TrackName....*.wav"},
        {8, E::file_name, M::bwf_tape, true, true, true, "#", "TakeID#TrackName.wav", "TakeID#TrackName.wav"},
        {9, E::file_name, M::bwf_tape, true, true, false, "_-", "TakeID_-TrackName.wav", "TakeID_-TrackName.wav"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.preset);
        ASSERT_TRUE(c.apply_preset(k.preset));
        const ConformOptions& o = c.options();
        EXPECT_EQ(o.edl_ref, k.edl_ref);
        EXPECT_EQ(o.media_ref, k.media_ref);
        EXPECT_EQ(o.RECON_TC, k.recon_tc);
        EXPECT_EQ(o.RECON_USE_MONOFILES, k.mono);
        EXPECT_EQ(s.options.opt_conform_mono_only, k.mono);  // the click's mirror follows
        EXPECT_EQ(o.RECON_IGNORE_EDL_TRACKNAME, k.ignore_names);
        EXPECT_EQ(o.SPLITSIGN_EDL, k.split);
        EXPECT_EQ(o.SPLITSIGN_MEDIA, k.split);
        EXPECT_EQ(c.example_edl_name, k.edl_example);
        EXPECT_EQ(c.example_media_name, k.media_example);
        EXPECT_EQ(c.edl_order_enabled, !k.ignore_names);
    }
    EXPECT_FALSE(c.apply_preset(10));
    EXPECT_FALSE(c.apply_preset(-1));
}

// Preset 1 keeps the ignore-track-names setting it finds, while preset 3 clears it.
TEST_F(Controls, PresetOneKeepsIgnoreTrackNames) {
    c.set_ignore_edl_trackname(true);
    c.apply_preset(1);
    EXPECT_TRUE(c.options().RECON_IGNORE_EDL_TRACKNAME);
    c.apply_preset(3);
    EXPECT_FALSE(c.options().RECON_IGNORE_EDL_TRACKNAME);
}

// Replace files forces expandtracks to "1" and disables both boxes; turning it off puts back the
// "4" entered before. The project's replace flag follows the box.
TEST_F(Controls, ReplaceFilesPutsOneAndRestoresTheEarlierNumber) {
    c.set_all_found_tracks(false);
    c.set_expandtracks("4");
    c.set_replace_files(true);
    EXPECT_EQ(c.options().expandtracks, "1");
    EXPECT_FALSE(c.expandtracks_enabled);
    EXPECT_FALSE(c.all_found_tracks_enabled);
    EXPECT_TRUE(s.project.conform.conform_replace_files);
    c.set_replace_files(false);
    EXPECT_EQ(c.options().expandtracks, "4");
    EXPECT_TRUE(c.expandtracks_enabled);
    EXPECT_TRUE(c.all_found_tracks_enabled);
    EXPECT_FALSE(s.project.conform.conform_replace_files);
}

// With "all found tracks" on, the box shows the project's found-track count, 6 here, and turning
// it off restores the "3" typed earlier. Entering or leaving the box stores its number in
// conform_max_tracks, and text that is not a number stores 0.
TEST_F(Controls, AllFoundTracksShowsTheFoundCountAndRestores) {
    c.set_all_found_tracks(false);
    c.set_expandtracks("3");
    s.project.conform.conform_found_tracks = 6;
    c.set_all_found_tracks(true);
    EXPECT_EQ(c.options().expandtracks, "6");
    EXPECT_FALSE(c.expandtracks_enabled);
    c.set_all_found_tracks(false);
    EXPECT_EQ(c.options().expandtracks, "3");
    EXPECT_TRUE(c.expandtracks_enabled);
    c.set_expandtracks("12");
    c.expandtracks_entered_or_left();
    EXPECT_EQ(s.project.conform.conform_max_tracks, 12);
    c.set_expandtracks("x");
    c.expandtracks_entered_or_left();
    EXPECT_EQ(s.project.conform.conform_max_tracks, 0);
}

// A BWF-tape EDL reference disables the EDL order and split sign, and the time-code reference
// enables the order again with the "*.*" example. The media split sign keeps at most three
// characters, so "#xyz" becomes "#xy" in both the option and the example.
TEST_F(Controls, EnablingRules) {
    c.set_edl_ref(ConformEdlRef::bwf_tape);
    EXPECT_FALSE(c.edl_order_enabled);
    EXPECT_FALSE(c.splitsign_edl_enabled);
    c.set_edl_ref(ConformEdlRef::timecode);
    EXPECT_TRUE(c.edl_order_enabled);
    EXPECT_EQ(c.example_edl_name, "*.*");
    c.set_media_ref(ConformMediaRef::bwf_tag);
    EXPECT_FALSE(c.media_order_enabled);
    EXPECT_FALSE(c.splitsign_media_enabled);
    c.set_media_ref(ConformMediaRef::bwf_tape);
    EXPECT_TRUE(c.media_order_enabled);
    // The channel-name box disables the media order and the EDL split sign; "check all possible
    // Takes" shares its handler and looks at the channel-name box.
    c.set_use_bwf_channel_name(true);
    EXPECT_FALSE(c.media_order_enabled);
    EXPECT_FALSE(c.splitsign_edl_enabled);
    c.set_possible_takes(true);
    EXPECT_FALSE(c.media_order_enabled);
    c.set_use_bwf_channel_name(false);
    EXPECT_TRUE(c.media_order_enabled);
    c.set_second_splitsign(true);
    c.set_splitsign_media("#xyz");
    EXPECT_EQ(c.options().SPLITSIGN_MEDIA, "#xy");
    EXPECT_EQ(c.example_media_name, "TakeID#xyTrackName#xy...*.wav");
}

// Names are matched without case, and "1", "on" and "yes" all count as true. Each call returns its
// error text or an empty string. A rejected value leaves the option as it was, so RECON_TC ends up
// false here because of the earlier RECON_ABS=1, not because of "maybe".
TEST_F(Controls, OptionsByName) {
    struct Case {
        const char* name;
        const char* value;
        const char* error;  // empty: accepted
    };
    const Case cases[] = {
        {"RECON_ABS", "1", ""},
        {"media_rcn_bwf_tag", "1", ""},
        {"EDL_LAST_TRACK", "on", ""},
        {"PossibleTakes", "yes", ""},
        {"SPLITSIGN_EDL", "#", ""},
        {"BRollSign", "0", ""},
        {"expandtracks", "3", ""},
        {"RECON_TC", "maybe", "RECON_TC takes 1 or 0, not \"maybe\""},
        {"SPLITSIGN_MEDIA", "abcd", "SPLITSIGN_MEDIA holds at most 3 characters, not \"abcd\""},
        {"BRollSign", "BB", "BRollSign holds one character, not \"BB\""},
        {"expandtracks", "-2", "expandtracks takes a whole number, not \"-2\""},
        {"OptionsPresets", "11", "OptionsPresets takes a preset number 0 to 9, not \"11\""},
        {"NoSuchBox", "1", "no conforming option is called \"NoSuchBox\""},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(set_conform_option(c, k.name, k.value), k.error);
    }
    // EDL_LAST_TRACK=on sets the EDL order to last_track, and expandtracks=3 reaches
    // conform_max_tracks directly.
    const ConformOptions& o = c.options();
    EXPECT_FALSE(o.RECON_TC);
    EXPECT_EQ(o.media_ref, ConformMediaRef::bwf_tag);
    EXPECT_TRUE(c.media_order_enabled);  // the later PossibleTakes click enabled them again, as on the dialog
    EXPECT_EQ(o.edl_order, NameOrder::last_track);
    EXPECT_TRUE(o.PossibleTakes);
    EXPECT_EQ(o.SPLITSIGN_EDL, "#");
    EXPECT_EQ(o.BRollSign, "0");
    EXPECT_EQ(s.project.conform.conform_max_tracks, 3);

    // The whole set as text and back into a fresh session.
    TestSession other;
    ConformControls d(other.session);
    // conform_options_text writes the whole set in the NAME=VALUE form that set_conform_options
    // reads back, so a fresh session ends up with the same text.
    EXPECT_EQ(set_conform_options(d, conform_options_text(o)), "");
    EXPECT_EQ(conform_options_text(d.options()), conform_options_text(o));
    // The copied set had RECON_TC off and BRollSign "0". Both changing afterwards shows that items
    // before and after the bad "oops" are still applied and only the error is reported.
    EXPECT_EQ(set_conform_options(d, "RECON_TC=1;oops;BRollSign=B"), "\"oops\" is not NAME=VALUE");
    EXPECT_TRUE(d.options().RECON_TC);
    EXPECT_EQ(d.options().BRollSign, "B");
}

}  // namespace
}  // namespace rw::test
