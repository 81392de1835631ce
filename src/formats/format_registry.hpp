#pragma once
// The list formats the program reads and writes, and the entry points of their readers and
// writers. The command frames (app/) and the command line find a format here; each format folder
// adds its entry in format_registry.cpp.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace rw {

struct Session;

enum class FormatId {
    samplitude_edl,
    samplitude_vip,
    aes31,
    cmx3600,
    opentl,
    nuendo_xml,
    protools5,
    vegas,
    nuendo_markers,
    xls,
};

// The list file a Load or Import reads: its model path and its bytes.
struct ListFile {
    std::string model_path;
    std::string bytes;
};

struct FormatIo {
    FormatId id;
    std::string name;                 // "Samplitude EDL", for messages
    std::vector<std::string> extensions;  // ".edl", lower case
    // Load into the reset project; false when the file was refused or the user stopped it (the
    // reader has said why).
    std::function<bool(Session&, const ListFile&)> load;
    // Import into the loaded project.
    std::function<bool(Session&, const ListFile&)> import;
    // Writes the project to `model_path` (never over an input file: the frame checks that).
    // False when the writer refused; it has said why.
    std::function<bool(Session&, const std::string& model_path)> save;
    // Does the file look like this format? (used to tell the formats of one extension apart)
    std::function<bool(std::string_view bytes)> sniff;
};

// The format's entry; its functions are empty where the format has no reader or writer yet.
const FormatIo& format_io(FormatId id);
// Every format, in menu order.
const std::vector<FormatIo>& all_formats();

}  // namespace rw
