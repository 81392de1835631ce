// Writing a Nuendo XML track archive: the document element by element, the choices the writer
// makes per clip, fade and marker, and well-formed XML whatever the names hold.

#include <gtest/gtest.h>

#include <string>

#include "nuendo_xml_test_support.hpp"
#include "model/project_ops.hpp"

namespace rw::test {
namespace {

// Doubles each LF into CRLF because the writer ends lines with CRLF while the raw string below
// uses bare LF. For example, "a\nb" becomes "a\r\nb". Input that already holds "\r\n" would come
// out as "\r\r\n", so only LF-only text should be passed.
std::string crlf(std::string text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// 48 kHz, 25 fps, one stereo file, one track with one muted clip, one unnamed marker.
void small_project(Session& s) {
    // The expected document below is taken with both of these options off, so turning either on
    // here changes the output and breaks the byte-for-byte comparison.
    Project& p = s.project;
    s.options.opt_autofade = false;
    s.options.opt_export_Only_Used_Files = false;
    // The "--" in this name shows up as "a- -b" inside the document's leading comment, since an
    // XML comment may not contain two hyphens in a row.
    p.loaded_file_name = "Q:\\Lists\\a--b.edl";
    p.project_sample_rate = 48000;
    p.project_frame_rate = 25;
    p.project_bit_depth = 24;
    // At 48000 samples per second, this offset of 48000 becomes the Setup Start of 1.0. The end of
    // 96000 becomes the Setup Length of 2.0.
    p.project_offset = 48000;
    p.project_start = 0;
    p.project_end = 96000;
    // The ampersand reaches the document as "&amp;" in both the clip Name and the FNPath Name. The
    // clip Name drops the ".WAV", and the folder "Q:\Audio\" goes into Path on its own.
    audioliste* m = add_media(p, 7, "Q:\\Audio\\Drums & Bass.WAV");
    m->channels = 2;
    m->bits = 24;
    m->sample_rate = 48000;
    // This length shows up twice, as FrameCount and as the Segment Length (480000). The data
    // offset becomes DataOffset 44.
    m->length = 480000;
    m->data_offset = 44;
    trackliste* t = append_track(p);
    t->name = "Kick";
    // The clip plays from 48000 to 96000, so it is written with Start 1.0, Length 48000 and Offset
    // 1000. The angle brackets in its name come out as "&lt;1&gt;".
    eventliste c = make_clip(7, 48000, 96000, 1000, "Hit <1>");
    // The gain of -6 dB is written as Volume 0.501187233627272, which is 10^(-6/20).
    c.gain_db = "-6.00";
    // This 4800-sample fade-in turns into an MFadeIn whose spline runs from (0,0) to (4800,1),
    // with XMax 4800.
    c.fade_in = 4800;
    // The document gives this muted clip's event Flags the value 2.
    c.muted = "1";
    add_clip(p, t, c);
    markerliste mk;
    // At 48 kHz, position 24000 becomes the marker Start of 0.5. Because the marker has no name,
    // it is written as "Empty Marker".
    mk.position = 24000;
    mk.marker_type = "Marker";
    mk.marker_index = 1;
    p.marker_list.append(mk);
}

// Object IDs run up from 300000001 in the order the objects are written. A shared object is
// written once and then referred back to by ID: the FNPath 300000002 from the AudioFile, the
// AudioFile 300000004 from the segment, and the clip 100000001 from the event.
const char* const small_document = R"(<?xml version="1.0" encoding="utf-8"?>
<!-- written by Reelwrangler
 convert source: Q:\Lists\a- -b.edl -->
<tracklist>
   <obj class="PArrangeSetup" name="Setup" ID="300000001">
      <member name="Start">
         <float name="Time" value=" 1.000000000000000"/>
         <member name="Domain">
            <int name="Type" value="1"/>
            <float name="Period" value="1"/>
         </member>
      </member>
      <member name="Length">
         <float name="Time" value=" 2.000000000000000"/>
         <member name="Domain">
            <int name="Type" value="1"/>
            <float name="Period" value="1"/>
         </member>
      </member>
      <int name="BarOffset" value="0"/>
      <int name="FrameType" value="3"/>
      <int name="TimeType" value="3"/>
      <float name="SampleRate" value="48000"/>
      <int name="SampleSize" value="24"/>
      <int name="PanLaw" value="6"/>
      <int name="RecordFile" value="1"/>
   </obj>
   <obj class="PAudioClip" ID="100000001">
      <string name="Name" value="Drums &amp; Bass" wide="true"/>
      <member name="Domain">
         <int name="Type" value="10"/>
         <float name="Period" value="0.000020833333333333333"/>
      </member>
      <obj class="FNPath" name="Path" ID="300000002">
         <string name="Name" value="Drums &amp; Bass.WAV" wide="true"/>
         <string name="Path" value="Q:\Audio\" wide="true"/>
         <member name="FileType">
            <int name="MacType" value="1463899717"/>
            <string name="DosType" value="wav" wide="true"/>
            <string name="UnixType" value="wav" wide="true"/>
            <string name="Name" value="Wave-Datei" wide="true"/>
         </member>
      </obj>
      <obj class="AudioCluster" name="Cluster" ID="300000003">
         <list name="Substreams" type="obj">
            <obj class="AudioFile" ID="300000004">
               <obj name="FPath" ID="300000002"/>
               <int name="FrameCount" value="480000"/>
               <int name="Sample Size" value="24"/>
               <int name="Frame Size" value="1"/>
               <int name="Channels" value="2"/>
               <float name="Rate" value="48000"/>
               <int name="Format" value="65536"/>
               <int name="ByteOrder" value="0"/>
               <int name="DataOffset" value="44"/>
            </obj>
         </list>
         <list name="Segments" type="list">
            <item>
               <obj name="Stream" ID="300000004"/>
               <int name="Offset" value="0"/>
               <int name="Length" value="480000"/>
               <int name="Start" value="0"/>
            </item>
         </list>
      </obj>
   </obj>
   <list name="track" type="obj">
      <obj class="MAudioTrackEvent" ID="300000005">
         <int name="Flags" value="1"/>
         <float name="Start" value="0"/>
         <float name="Length" value="2"/>
         <obj class="MListNode" name="Node" ID="300000006">
            <string name="Name" value="Kick" wide="true"/>
            <member name="Domain">
               <int name="Type" value="1"/>
               <float name="Period" value="1"/>
            </member>
            <list name="Events" type="obj">
               <obj class="MAudioEvent" ID="300000007">
                  <float name="Start" value=" 1.000000000000000"/>
                  <float name="Length" value="48000"/>
                  <float name="Offset" value="1000"/>
                  <int name="Priority" value="1"/>
                  <float name="Volume" value=" 0.501187233627272"/>
                  <string name="Description" value="Hit &lt;1&gt;" wide="true"/>
                  <obj name="AudioClip" ID="100000001"/>
                  <int name="Flags" value="2"/>
                  <obj class="MFadeIn" name="FadeIn" ID="300000008">
                     <obj class="MFramedSpline" name="Curve" ID="300000009">
                        <list name="Points" type="list">
                           <item>
                              <float name="X" value="0"/>
                              <float name="Y" value="0"/>
                           </item>
                           <item>
                              <float name="X" value="4800"/>
                              <float name="Y" value="1"/>
                           </item>
                        </list>
                        <float name="XMin" value="0"/>
                        <float name="XMax" value="4800"/>
                        <float name="YMin" value="0"/>
                        <float name="YMax" value="1"/>
                     </obj>
                  </obj>
               </obj>
            </list>
         </obj>
         <obj class="MAudioTrack" name="Track Device" ID="300000010">
            <int name="Connection Type" value="1"/>
            <string name="Device Name" value="VST Multitrack"/>
            <int name="Channel ID" value="1"/>
            <member name="DeviceAttributes">
               <member name="Name">
                  <string name="String" value="Kick"/>
               </member>
               <int name="Type" value="1"/>
               <int name="InputPhase" value="0"/>
               <member name="Panner">
                  <member name="PannerType">
                     <int name="Value" value="4"/>
                     <int name="Min" value="0"/>
                     <int name="Max" value="11"/>
                  </member>
               </member>
               <member name="OwnInputBus">
                  <string name="Name" value="Audio 4"/>
                  <int name="Bus UID" value="300000011"/>
                  <int name="Bus Type" value="13"/>
                  <member name="Input Arrangement">
                     <list name="Type" type="int">
                        <item value="0"/>
                     </list>
                  </member>
                  <member name="Output Arrangement">
                     <list name="Type" type="int">
                        <item value="0"/>
                     </list>
                  </member>
               </member>
               <member name="InputBusValue">
                  <int name="Value" value="0"/>
               </member>
               <member name="OutputBusValue">
                  <int name="Value" value="6"/>
               </member>
               <int name="Listen Mode" value="0"/>
            </member>
            <int name="Flags" value="0"/>
         </obj>
         <int name="Height" value="40"/>
         <obj class="MAutomationNode" name="Automation" ID="300000012">
            <string name="Name" value="Automation" wide="true"/>
            <member name="Domain">
               <int name="Type" value="1"/>
               <float name="Period" value="1"/>
            </member>
            <list name="Tracks" type="obj">
               <obj class="MAutomationTrackEvent" ID="300000013">
                  <int name="Flags" value="32"/>
                  <float name="Start" value="0"/>
                  <float name="Length" value="96000"/>
                  <obj class="MAutoListNode" name="Node" ID="300000014">
                     <member name="Domain">
                        <int name="Type" value="1"/>
                        <float name="Period" value="1"/>
                     </member>
                  </obj>
                  <obj class="MAutomationTrack" name="Track Device" ID="300000015">
                     <int name="Connection Type" value="2"/>
                     <int name="Read" value="0"/>
                     <int name="Write" value="0"/>
                  </obj>
                  <int name="Tag" value="1025"/>
                  <int name="TrackFlags" value="4"/>
               </obj>
               <obj class="MAutomationTrackEvent" ID="300000016">
                  <int name="Flags" value="32"/>
                  <float name="Start" value="0"/>
                  <float name="Length" value="96000"/>
                  <obj class="MAutoListNode" name="Node" ID="300000017">
                     <member name="Domain">
                        <int name="Type" value="1"/>
                        <float name="Period" value="1"/>
                     </member>
                  </obj>
                  <obj class="MAutomationTrack" name="Track Device" ID="300000018">
                     <int name="Connection Type" value="7"/>
                     <string name="Device Name" value="Panner" wide="true"/>
                     <int name="Read" value="1"/>
                     <int name="Write" value="0"/>
                  </obj>
                  <int name="Tag" value="4201"/>
                  <int name="TrackFlags" value="2"/>
               </obj>
            </list>
            <obj name="Track Device" ID="300000019"/>
            <int name="Expanded" value="0"/>
         </obj>
      </obj>
      <obj class="MMarkerTrackEvent" ID="300000020">
         <int name="Flags" value="33"/>
         <float name="Start" value="0"/>
         <float name="Length" value="2"/>
         <obj class="MListNode" name="Node" ID="300000021">
            <string name="Name" value="Marker" wide="true"/>
            <member name="Domain">
               <int name="Type" value="1"/>
               <float name="Period" value="1"/>
            </member>
            <list name="Events" type="obj">
               <obj class="MMarkerEvent" ID="300000022">
                  <int name="Flags" value="9088"/>
                  <float name="Start" value=" 0.500000000000000"/>
                  <float name="Length" value="0"/>
                  <member name="Additional Attributes">
                     <member name="tAMA">
                     </member>
                  </member>
                  <string name="Name" value="Empty Marker" wide="true"/>
                  <int name="ID" value="1"/>
               </obj>
            </list>
         </obj>
         <member name="Additional Attributes">
            <int name="TLID" value="1"/>
            <int name="Farb" value="10"/>
         </member>
         <obj class="MTrack" name="Track Device" ID="367245160">
            <int name="Connection Type" value="2"/>
         </obj>
         <int name="Height" value="62"/>
      </obj>
   </list>
</tracklist>
)";

// The whole document has to match exactly, and xmllint has to accept it with no complaint. After
// that, the test checks the model state that saving leaves behind.
TEST(NuendoXmlWriter, WritesTheDocumentElementByElement) {
    TestSession t;
    small_project(*t);
    const std::string text = save_xml(*t);
    EXPECT_EQ(text, crlf(small_document));
    EXPECT_EQ(xmllint_complaint(text), "");
    // Saving writes the default marker name back into the model, not just into the document.
    EXPECT_EQ(t->project.marker_list.head()->name, "Empty Marker");  // the model takes the name
    // 300000022 is the ID of the MMarkerEvent, the last counted ID in the document, so the counter
    // is left on the last ID it handed out.
    EXPECT_EQ(t->project.next_unique_id, 300000022);
    // A second save starts again at the same IDs.
    EXPECT_EQ(save_xml(*t), text);
}

// The lines of a document that begin (after the indent) with `prefix`.
std::vector<std::string> lines_with(const std::string& text, const std::string& prefix) {
    // The lines are split on CRLF, so this helper only works on the writer's output and not on
    // LF-only text.
    std::vector<std::string> found;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find("\r\n", at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        // A line made only of spaces has no non-space character, so find_first_not_of returns npos
        // and the erase empties the whole line.
        line.erase(0, line.find_first_not_of(' '));
        // rfind(prefix, 0) only looks for a match at position 0, so this is a starts-with test. An
        // empty prefix therefore matches every line.
        if (line.rfind(prefix, 0) == 0) found.push_back(line);
        // Stepping two past the end skips the CRLF. On the last line, end equals the size, so at
        // moves past the size and the loop stops.
        at = end + 2;
    }
    return found;
}

// 30, 24 and 25 fps map to codes 1, 2 and 3. Any other rate, such as 29 or 75, maps to 0.
TEST(NuendoXmlWriter, FrameCodesOfTheProjectRates) {
    struct Case { int32_t fps; int32_t code; };
    for (const Case c : {Case{30, 1}, Case{24, 2}, Case{25, 3}, Case{29, 0}, Case{75, 0}}) {
        SCOPED_TRACE(c.fps);
        EXPECT_EQ(nuendo_frame_code(c.fps), c.code);
    }
    TestSession t;
    small_project(*t);
    t->project.project_frame_rate = 30;
    // Switching the project to 30 fps turns the single FrameType line in the document to 1.
    EXPECT_EQ(lines_with(save_xml(*t), "<int name=\"FrameType\""),
              std::vector<std::string>{"<int name=\"FrameType\" value=\"1\"/>"});
}

// The clips all sit on one track and come in order of position, and the test checks which of them
// reach the document and how their fades are written.
TEST(NuendoXmlWriter, FadesCrossfadesAndDoubledClips) {
    TestSession t;
    Session& s = *t;
    Project& p = s.project;
    s.options.opt_autofade = false;
    s.options.opt_export_Only_Used_Files = false;
    p.project_sample_rate = 48000;
    p.project_frame_rate = 25;
    add_media(p, 1, "Q:\\a.wav");
    trackliste* tr = append_track(p);
    // A 50 % fade-out on the first clip, an equal-power crossfade into the second, and a doubled
    // pair of which only the longer is written.
    eventliste a = make_clip(1, 0, 48000, 0, "a");
    // A 960-sample fade with shape 50 is written as five points, one at each quarter: 0, 240, 480,
    // 720 and 960.
    a.fade_out = 960;
    a.fade_out_shape = 50;
    // Clip a ends at 48000 and clip b starts at 47040, so they overlap by 960 samples, the same
    // length as b's fade-in. That overlap makes the fade a crossfade.
    eventliste b = make_clip(1, 47040, 96000, 48000, "b");
    b.fade_in = 960;
    // Shape 100 gives the single MEqualPowerInterpolator and a three-point curve: 0,
    // 480.000000000000000 and 960.
    b.fade_in_shape = 100;
    // Both of these clips start at 200000 with the same offset. Only "long", which ends at 220000,
    // makes it into the document.
    eventliste c1 = make_clip(1, 200000, 210000, 5000, "short");
    eventliste c2 = make_clip(1, 200000, 220000, 5000, "long");
    eventliste last = make_clip(1, 300000, 310000, 0, "last");
    for (const eventliste& c : {a, b, c1, c2, last}) add_clip(p, tr, c);

    const std::string text = save_xml(s);
    EXPECT_EQ(xmllint_complaint(text), "");
    // The "short" clip has no Description line, so it was never written.
    EXPECT_EQ(lines_with(text, "<string name=\"Description\""),
              (std::vector<std::string>{"<string name=\"Description\" value=\"a\" wide=\"true\"/>",
                                        "<string name=\"Description\" value=\"b\" wide=\"true\"/>",
                                        "<string name=\"Description\" value=\"long\" wide=\"true\"/>",
                                        "<string name=\"Description\" value=\"last\" wide=\"true\"/>"}));
    // The crossfade reference names the next event's ID.
    const auto events = lines_with(text, "<obj class=\"MAudioEvent\"");
    // Only one crossfade reference should exist, and it comes from clip a, the first event.
    const auto refs = lines_with(text, "<obj name=\"CFNt\"");
    ASSERT_EQ(refs.size(), 1u);
    ASSERT_GE(events.size(), 2u);
    // events[1] ends with ID="n">. Dropping the final '>' leaves ID="n", which is then wrapped
    // into the expected reference element.
    const std::string second = events[1].substr(events[1].find("ID="));  // ID="n">
    EXPECT_EQ(refs[0], "<obj name=\"CFNt\" " + second.substr(0, second.size() - 1) + "/>");
    // Five points for the 50 % fade-out (X as whole samples), three for the equal-power fade-in.
    EXPECT_EQ(lines_with(text, "<float name=\"X\""),
              (std::vector<std::string>{
                  "<float name=\"X\" value=\"0\"/>", "<float name=\"X\" value=\"240\"/>",
                  "<float name=\"X\" value=\"480\"/>", "<float name=\"X\" value=\"720\"/>",
                  "<float name=\"X\" value=\"960\"/>", "<float name=\"X\" value=\"0\"/>",
                  "<float name=\"X\" value=\"480.000000000000000\"/>", "<float name=\"X\" value=\"960\"/>"}));
    EXPECT_EQ(lines_with(text, "<obj class=\"MEqualPowerInterpolator\"").size(), 1u);
    // Index 6 is the middle point of the fade-in, after the fade-out's five Y values. Its
    // 0.707106781186547 is the square root of one half.
    EXPECT_EQ(lines_with(text, "<float name=\"Y\"")[6], "<float name=\"Y\" value=\" 0.707106781186547\"/>");
}

TEST(NuendoXmlWriter, AutomationValuesAndMarkerFilters) {
    TestSession t;
    Session& s = *t;
    Project& p = s.project;
    small_project(s);
    // With the reduction set to 0, the automation values below depend only on the points
    // themselves.
    p.automation_gain_reduce_db = 0;
    trackliste* tr = p.track_list.head();
    add_point(p.gain_pool, tr->gain_points, 0, "0.00");
    add_point(p.gain_pool, tr->gain_points, 48000, "-7.00");
    // The pan point at -50 is written as 0.25, which matches (-50 + 100) / 200.
    add_point(p.pan_pool, tr->pan_points, 24000, "-50");
    markerliste imported;
    imported.position = 96000;
    imported.length = 48000;
    imported.name = "Scene & Take";
    imported.marker_type = "Cycle Marker";
    imported.marker_index = 2;
    imported.imported = 1;
    p.marker_list.append(imported);
    // With loaded markers left out and imported ones kept, only the marker flagged as imported
    // below is written.
    s.options.opt_export_load_marker = false;
    s.options.opt_export_import_marker = true;

    const std::string text = save_xml(s);
    EXPECT_EQ(xmllint_complaint(text), "");
    EXPECT_EQ(lines_with(text, "<float name=\"Value\""),
              (std::vector<std::string>{"<float name=\"Value\" value=\" 7.890866E-0001\"/>",
                                        "<float name=\"Value\" value=\" 5.390650E-0001\"/>",
                                        "<float name=\"Value\" value=\" 0.250000000000000\"/>"}));
    // Both automation tracks now have Read set to 1. In the small document, volume automation had
    // 0 because it held no points.
    EXPECT_EQ(lines_with(text, "<int name=\"Read\""),
              (std::vector<std::string>{"<int name=\"Read\" value=\"1\"/>", "<int name=\"Read\" value=\"1\"/>"}));
    // Only the imported marker, as a range.
    EXPECT_EQ(lines_with(text, "<obj class=\"MRangeMarkerEvent\"").size(), 1u);
    EXPECT_TRUE(lines_with(text, "<obj class=\"MMarkerEvent\"").empty());
    EXPECT_EQ(lines_with(text, "<int name=\"Flags\" value=\"8960\"").size(), 1u);
    EXPECT_EQ(lines_with(text, "<string name=\"Name\" value=\"Scene"),
              std::vector<std::string>{"<string name=\"Name\" value=\"Scene &amp; Take\" wide=\"true\"/>"});
    // The unwritten marker still got its name.
    EXPECT_EQ(p.marker_list.head()->name, "Empty Marker");

    s.options.opt_save_automation = false;
    // When automation saving is off, no parameter events are written, even though the track still
    // has its gain and pan points.
    EXPECT_TRUE(lines_with(save_xml(s), "<obj class=\"MParamEvent\"").empty());
}

TEST(NuendoXmlWriter, EveryTextIsUtf8AndEveryDocumentWellFormed) {
    TestSession t;
    Session& s = *t;
    small_project(s);
    Project& p = s.project;
    // Letters (é, the euro sign, š), quotes, markup characters and control bytes.
    const std::string nasty = "Caf\xC3\xA9 \xE2\x82\xAC \xC5\xA1 \"q\" 'a' <b> & \x1F|";
    // The same text is placed in every kind of name the writer outputs: track, clip, media path,
    // marker and the list name in the leading comment.
    p.track_list.head()->name = nasty;
    p.track_list.head()->clips->name = nasty;
    p.media_list.head()->file_path = "Q:\\\xC3\x84rger & <Co>\\Caf\xC3\xA9 \"1\".wav";
    p.marker_list.head()->name = nasty;
    p.loaded_file_name = "Q:\\L\xC3\xB6sung--1.edl";
    // Whichever way the UTF option is set, the output has to be identical escaped UTF-8 and
    // well-formed.
    for (const bool utf_option : {false, true}) {
        SCOPED_TRACE(utf_option);
        s.options.opt_UTF_DECODE = utf_option;
        const std::string text = save_xml(s);
        EXPECT_EQ(xmllint_complaint(text), "");
        // Quotes, apostrophes and markup characters become entities, the control byte 0x1F becomes
        // '_', and the multi-byte letters stay exactly as they are.
        EXPECT_NE(text.find("Caf\xC3\xA9 \xE2\x82\xAC \xC5\xA1 &quot;q&quot; &apos;a&apos; &lt;b&gt; &amp; _|"),
                  std::string::npos);
        EXPECT_EQ(text.find("\xE9"), std::string::npos);  // no code-page byte left
    }
}

}  // namespace
}  // namespace rw::test
