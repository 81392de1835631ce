#include "media/media_registry.hpp"

#include <algorithm>
#include <charconv>

#include "media/header_reader.hpp"
#include "model/session.hpp"
#include "platform/model_path.hpp"
#include "platform/model_text.hpp"

namespace rw {
namespace {

void show_load_progress(Session& session, int percent, int64_t index, const std::string& path) {
    // Once per clip of a list: the text is put together in one buffer.
    char numbers[48];
    char* end = std::to_chars(numbers, numbers + 20, percent).ptr;
    const size_t percent_length = static_cast<size_t>(end - numbers);
    end = std::to_chars(end, numbers + sizeof numbers, index).ptr;
    std::string text;
    text.reserve(static_cast<size_t>(end - numbers) + path.size() + 16);
    text.append(numbers, percent_length).append("% loaded. file ");
    text.append(numbers + percent_length, end).append(" ").append(path);
    session.host.status(0, text);
    session.host.progress(std::clamp(percent, 0, 100));
}

}  // namespace

std::string media_type_for_extension(const std::string& path) {
    std::string ext = model_extension(path);
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (ext == ".wav" || ext == ".aif" || ext == ".bwf") return "AUDIO";
    if (ext == ".avi" || ext == ".mpg" || ext == ".mov" || ext == ".mxv") return "VIDEO";
    return {};
}

audioliste* add_media_file(Session& session, RecordList<audioliste>& list, NewMediaFile& file) {
    Project& p = session.project;
    show_load_progress(session, file.load_percent, file.index, file.path);
    if (session.break_requested) return nullptr;

    ++p.media_counter;
    audioliste r;
    std::string path = file.path;
    if (path.empty()) {
        session.host.status(0, "bad filename! ID " + std::to_string(p.media_counter));
        path = "!?";
    }
    upper_case_first_character(path);
    r.file_path = path;
    r.orig_file_path = path;

    // Lists that number their files themselves keep their numbers; a gap in that numbering moves
    // the base of the automatic numbers along, so that the next automatic number follows it.
    const int64_t automatic = int64_t{p.media_counter} + p.file_index_base;
    if (file.index == 0) {
        r.file_index = automatic;
    } else if (p.import_mode) {
        r.file_index = p.media_counter;
    } else {
        r.file_index = file.index;
        if (file.index != automatic && file.nuendo_id == 0) ++p.file_index_base;
    }
    r.orig_file_index = r.file_index;

    r.source_origin = file.source_origin;
    r.aes31_tape = file.aes31_tape;
    r.nuendo_id = file.nuendo_id;
    r.reference_count = 0;

    read_media_header(session, r.file_path, r);
    r.min_rec_in = r.length;
    r.max_rec_out = 0;

    r.media_type = file.kind.empty() ? media_type_for_extension(r.file_path) : file.kind;

    file.multichannel = false;
    if (r.offline) {
        ++p.offline_file_count;
    } else {
        ++p.online_file_count;
        p.project_size_bytes += r.file_size;
        if (r.channels == 1) ++p.mono_file_count;
        else if (r.channels == 2) ++p.stereo_file_count;
        else ++p.multi_file_count;
        if (r.channels != 1) {
            p.multichannel_bytes += r.file_size;
            file.multichannel = true;
        }
    }

    // The export list numbers the files it gains after it was built (split channels) on from
    // its last record.
    audioliste* previous = list.tail();
    const bool continue_export_numbers = &list == &p.export_media_list && file.index == 0 && previous;
    if (continue_export_numbers) r.file_index = previous->file_index + 1;

    p.media_index.refresh(list);
    audioliste* added = list.append(std::move(r));
    file.index = continue_export_numbers ? added->file_index : int64_t{p.media_counter} + p.file_index_base;
    return added;
}

audioliste* register_media_reference(Session& session, RecordList<audioliste>& list, MediaReference& ref) {
    Project& p = session.project;
    show_load_progress(session, ref.load_percent, ref.index, ref.name);
    if (session.break_requested) return nullptr;

    // An imported list's indexes follow those of the loaded project.
    if (p.import_mode && ref.index != 0) ref.index += p.import_file_index_base;

    audioliste* r = p.media_index.find_reference(list, ref.name, ref.index, ref.kind);
    if (!r) {
        if (ref.name.empty()) ref.name = "?";
        NewMediaFile file;
        file.path = ref.name;
        file.index = ref.index;
        file.nuendo_id = ref.nuendo_id;
        file.kind = ref.kind;
        file.source_origin = ref.source_origin;
        file.load_percent = ref.load_percent;
        // The reference belongs to the record just added. Searching again by name or by the
        // index add_media_file hands back could miss it (a name whose first letter was upper-
        // cased) or land on an older record that happens to carry that index.
        r = add_media_file(session, list, file);
        if (!r) return nullptr;
    }

    if (ref.nuendo_id != 0 && r->nuendo_id == 0) r->nuendo_id = ref.nuendo_id;
    ref.index = r->file_index;
    if (!p.rescan_mode) ++r->reference_count;
    if (ref.name.empty()) ref.name = r->file_path;
    ref.multichannel = r->multichannel != 0;
    ref.source_origin = r->source_origin;

    // Clips on the dummy file say nothing about the range of the real file.
    if (!session.options.opt_use_dummy_audio) {
        const int64_t in = ref.source_in - r->source_origin;
        const int64_t out = ref.source_out - r->source_origin;
        if (r->min_rec_in == 0 && r->max_rec_out == 0) {
            r->min_rec_in = in;
            r->max_rec_out = out;
        }
        if (in < r->min_rec_in) r->min_rec_in = in;
        if (out > r->max_rec_out) r->max_rec_out = out;
    }
    return r;
}

void set_media_file_index(Session& session, const RecordList<audioliste>& list, audioliste& record,
                          int64_t file_index) {
    if (record.file_index == file_index) return;
    audioliste old;
    old.orig_file_path = record.orig_file_path;
    old.file_index = record.file_index;
    old.orig_file_index = record.orig_file_index;
    record.file_index = file_index;
    session.project.media_index.key_changed(list, &record, old);
}

}  // namespace rw
