#include "app/settings.hpp"

#include <array>
#include <cctype>
#include <climits>
#include <stdexcept>
#include <utility>
#include <variant>
#include <vector>

#include "conform/conform_controls.hpp"

namespace rw {
namespace {

using Member = std::variant<bool Options::*, int32_t Options::*, std::string Options::*>;

struct Setting {
    const char* name;  // the value name, spelled as it is written
    Member member;
};

// The stored values in the order in which they are read and written.
const std::array<Setting, 38> settings_table = {{
    {"source_path", &Options::opt_source_path},
    {"program_path", &Options::program_path},
    {"cmx_set_marker", &Options::opt_cmx_set_marker},
    {"cmx_set_audioclip", &Options::opt_cmx_set_audioclip},
    {"cmx_set_origin_audio", &Options::opt_cmx_set_origin_audio},
    {"cmx_set_useSourcetable", &Options::opt_cmx_set_useSourcetable},
    {"cmx_useClipnamesAsFilenames", &Options::opt_cmx_useClipnamesAsFilenames},
    {"OPENTL_useTrackExtension", &Options::opt_OPENTL_useTrackExtension},
    {"markertoclip", &Options::opt_markertoclip},
    {"read_nuendo_marker", &Options::opt_read_nuendo_marker},
    {"set_nuendo_marker", &Options::opt_set_nuendo_marker},
    {"WriteSadieAutomation", &Options::opt_WriteSadieAutomation},
    {"AES_PFAD_STEINBERG_CONFORM", &Options::opt_AES_PFAD_STEINBERG_CONFORM},
    {"AES_UseTapeName", &Options::opt_AES_UseTapeName},
    {"AES_USE_AUDIOTIMESTAMP", &Options::opt_AES_USE_AUDIOTIMESTAMP},
    {"VIP_ReadRangeAsCycleMarker", &Options::opt_VIP_ReadRangeAsCycleMarker},
    {"autofade", &Options::opt_autofade},
    {"be_tolerant", &Options::opt_be_tolerant},
    {"edit_clear", &Options::opt_edit_clear},
    {"prefix_import", &Options::opt_prefix_import},
    {"FillEmptyClipNames", &Options::opt_FillEmptyClipNames},
    {"AddFileNameToClipName", &Options::opt_AddFileNameToClipName},
    {"RemoveNotUsedFiles", &Options::opt_RemoveNotUsedFiles},
    {"export_Only_Used_Files", &Options::opt_export_Only_Used_Files},
    {"export_import_marker", &Options::opt_export_import_marker},
    {"export_load_marker", &Options::opt_export_load_marker},
    {"ExportCycleMarker", &Options::opt_ExportCycleMarker},
    {"setlockclip", &Options::opt_setlockclip},
    {"LookInSubFolders", &Options::opt_LookInSubFolders},
    {"autofadetime", &Options::opt_autofadetime},
    {"autofadekurve", &Options::opt_autofadekurve},
    {"UTF_DECODE", &Options::opt_UTF_DECODE},
    {"MacOSX_Output_Generate", &Options::opt_MacOSX_Output_Generate},
    {"CMX_SAVE_WITH_BWFTC", &Options::opt_CMX_SAVE_WITH_BWFTC},
    {"CMX_SAVE_Use_Filenames", &Options::opt_CMX_SAVE_Use_Filenames},
    {"CMX_SAVE_Remove_Overlaps", &Options::opt_CMX_SAVE_Remove_Overlaps},
    {"ShowErrorMessages", &Options::opt_ShowErrorMessages},
    {"CSV_sign", &Options::opt_CSV_sign},
}};

// Not one of the program's original values but ours (the host folders of the drive letters).
// It is read apart from the table, so that a file without it never counts as damaged, and so
// that a damaged value elsewhere does not lose the drive letters: they would be written back
// empty at exit.
constexpr const char* volume_map_name = "volume_map";
// Ours too: the controls of the Media Conforming dialog as NAME=VALUE pairs, read apart as well.
constexpr const char* conform_options_name = "conform_options";

template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

}  // namespace

// The folders a command remembers on purpose: the one of the last list opened (the next file
// dialog opens there) and the program's own.
bool remembered_by_commands(const Setting& setting) {
    return setting.member == Member(&Options::opt_source_path) || setting.member == Member(&Options::program_path);
}

StoredSettingsKept::~StoredSettingsKept() {
    for (const Setting& setting : settings_table)
        if (!remembered_by_commands(setting))
            std::visit([this](auto member) { options_.*member = kept_.*member; }, setting.member);
}

void StoredSettingsKept::keep_choices(const Options& before) {
    for (const Setting& setting : settings_table)
        std::visit(
            [&](auto member) {
                if (options_.*member != before.*member) kept_.*member = options_.*member;
            },
            setting.member);
}

void default_settings(Options& options) {
    const Options defaults;
    for (const auto& s : settings_table) {
        if (std::holds_alternative<std::string Options::*>(s.member) &&
            std::get<std::string Options::*>(s.member) == &Options::program_path)
            continue;  // the start-up folder has no default; start-up sets it
        std::visit([&](auto member) { options.*member = defaults.*member; }, s.member);
    }
    options.rename_mode = 1;
}

bool load_settings(Options& options, const SettingsStore& store) {
    if (auto map = store.get_string_utf8(volume_map_name)) options.opt_volume_map = *map;
    if (auto conform = store.get_string(conform_options_name)) {
        load_conform_options(options.conform, *conform);
        options.opt_conform_mono_only = options.conform.RECON_USE_MONOFILES;
    }

    // Texts read so far, which survive a fall-back to the defaults.
    std::vector<std::pair<std::string Options::*, std::string>> texts_read;
    for (const auto& s : settings_table) {
        const bool ok = std::visit(
            Overloaded{
                [&](bool Options::*member) {
                    const auto v = store.get_dword(s.name);
                    if (v) options.*member = *v != 0;
                    return v.has_value();
                },
                [&](int32_t Options::*member) {
                    const auto v = store.get_dword(s.name);
                    if (v) options.*member = static_cast<int32_t>(*v);
                    return v.has_value();
                },
                [&](std::string Options::*member) {
                    // A missing text keeps the value it has (its default on a first start) and is
                    // no damage, while a text stored as another type is.
                    if (!store.contains(s.name)) return true;
                    const auto v = store.get_string(s.name);
                    if (!v) return false;
                    options.*member = *v;
                    texts_read.emplace_back(member, *v);
                    return true;
                },
            },
            s.member);
        if (!ok) {
            default_settings(options);
            options.opt_LookInSubFolders = true;
            for (const auto& [member, text] : texts_read) options.*member = text;
            return false;
        }
    }
    return true;
}

void save_settings(const Options& options, SettingsStore& store) {
    for (const auto& s : settings_table) {
        std::visit(Overloaded{
                       [&](bool Options::*member) { store.set_dword(s.name, options.*member ? 1u : 0u); },
                       [&](int32_t Options::*member) {
                           store.set_dword(s.name, static_cast<uint32_t>(options.*member));
                       },
                       [&](std::string Options::*member) {
                           if (member == &Options::opt_CSV_sign)
                               store.set_string(s.name, std::string(1, options.csv_separator()));
                           else
                               store.set_string(s.name, options.*member);
                       },
                   },
                   s.member);
    }
    // The volume map holds host folders: UTF-8 as typed, or model text when it came from
    // elsewhere (the volume table reads both).
    store.set_string_utf8(volume_map_name, options.opt_volume_map);
    store.set_string(conform_options_name, conform_options_text(options.conform));
}

SettingsLoadResult load_settings_file(Options& options, const std::string& path) {
    SettingsStore store;
    SettingsLoadResult result;
    result.error = store.load(path);
    result.complete = load_settings(options, store);
    return result;
}

std::string save_settings_file(const Options& options, const std::string& path) {
    SettingsStore store;
    // Values this version does not know (written by a newer one, or by hand) are kept. A file
    // that cannot be read is replaced: its values are lost either way.
    (void)store.load(path);
    save_settings(options, store);
    return store.save(path);
}

}  // namespace rw

namespace rw {

std::string set_option(Options& options, std::string_view name, std::string_view value) {
    auto same = [](std::string_view a, std::string_view b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
                return false;
        return true;
    };
    if (same(name, volume_map_name)) {
        options.opt_volume_map = std::string(value);
        return {};
    }
    for (const auto& s : settings_table) {
        if (!same(name, s.name)) continue;
        std::string error;
        std::visit(Overloaded{
                       [&](bool Options::*member) {
                           if (value == "1" || value == "true" || value == "on") options.*member = true;
                           else if (value == "0" || value == "false" || value == "off") options.*member = false;
                           else error = std::string(s.name) + " takes 0 or 1, not \"" + std::string(value) + "\"";
                       },
                       [&](int32_t Options::*member) {
                           try {
                               size_t used = 0;
                               const long v = std::stol(std::string(value), &used);
                               if (used != value.size() || v < INT32_MIN || v > INT32_MAX) throw std::out_of_range("");
                               options.*member = static_cast<int32_t>(v);
                           } catch (const std::exception&) {
                               error = std::string(s.name) + " takes a whole number, not \"" + std::string(value) + "\"";
                           }
                       },
                       [&](std::string Options::*member) { options.*member = std::string(value); },
                   },
                   s.member);
        return error;
    }
    return "there is no option named \"" + std::string(name) + "\"";
}

}  // namespace rw
