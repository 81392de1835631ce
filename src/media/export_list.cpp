#include "media/export_list.hpp"

#include "model/session.hpp"
#include "platform/model_path.hpp"

namespace rw {
namespace {

bool on_dummy(const Session& session, const audioliste& record) {
    return session.options.opt_use_dummy_audio && record.offline;
}

// The entry of `record` in export_media_list, or a new one numbered count + 1.
int64_t export_index(Session& session, const audioliste& record, int32_t& count) {
    Project& p = session.project;
    const bool dummy = on_dummy(session, record);
    const audioliste* entry = dummy ? p.media_index.find_by_orig_path(p.export_media_list, record.file_path)
                                    : p.media_index.find_by_orig_index(p.export_media_list, record.orig_file_index);
    if (entry) return entry->file_index;

    audioliste e = record;
    e.next = nullptr;
    e.file_index = count + 1;
    e.orig_file_index = record.orig_file_index;
    e.file_path = record.file_path;
    e.orig_file_path = record.file_path;
    e.split_mark = 0;
    e.next_channel_file_index = 0;

    if (dummy && record.file_path == session.dummy_wav_path) {
        // The saved list must find the dummy beside itself.
        const std::string copy = model_join(model_folder(p.save_file_name), model_file_name(session.dummy_wav_path));
        const FileStatus st = session.files.copy_file(session.dummy_wav_path, copy);
        // A DUMMY.WAV already there (an earlier save into the same folder) is the same silence:
        // use it rather than lose the entry.
        if (!st.ok() && st.code != FileError::exists) {
            session.host.status(0, "Cannot copy this file " + session.volumes.shown(session.dummy_wav_path) + ": " + st.message);
            return 0;
        }
        e.file_path = copy;
    }

    p.export_size_bytes += e.file_size;
    ++count;
    return p.export_media_list.append(std::move(e))->file_index;
}

}  // namespace

int64_t export_index_of(Session& session, const audioliste& record) {
    int32_t count = static_cast<int32_t>(session.project.export_media_list.size());
    return export_index(session, record, count);
}

int32_t build_export_media_list(Session& session) {
    Project& p = session.project;
    const Options& o = session.options;
    session.host.status(0, "sort used audio ...");
    session.host.status(2, "");

    p.export_media_list.clear();
    p.media_index.invalidate(p.export_media_list);
    int32_t count = 0;
    p.export_size_bytes = 0;

    uint32_t number = 0;
    for (trackliste* t : each(p.track_list.head())) t->export_number = t->selected ? ++number : 0;

    const bool dummy = o.opt_use_dummy_audio;
    for (trackliste* t : each(p.track_list.head())) {
        if (!t->selected) continue;
        for (eventliste* c : each(t->clips)) {
            const audioliste* m = p.media_index.find_by_orig_index(p.media_list, c->source_index);
            const bool left_out = m && m->offline && o.opt_export_Only_Used_Files && !dummy;
            if (m && m->reference_count != 0 && !left_out) {
                // 0: the dummy could not be copied; the clip keeps its index.
                if (const int64_t index = export_index(session, *m, count)) c->source_index = index;
            }
            c->orig_name = c->name;
            if (!m) continue;
            if (c->name.empty()) c->name = model_stem(m->file_path);
            if (o.opt_AES_UseTapeName && !m->aes31_tape.empty()) c->name += " #" + m->aes31_tape;
            if (o.opt_AddFileNameToClipName) c->name += " @" + model_file_name(m->file_path);
            if (left_out) c->in_use = 0;
            c->source_path = m->file_path;
            c->source_volume_label = m->volume_label;
            c->source_volume_id = m->volume_file_system;
            c->source_volume_serial = m->volume_serial;
        }
    }

    // The files no clip refers to, unless the user asked to leave them out; never the dummy.
    if (!o.opt_RemoveNotUsedFiles) {
        for (const audioliste* m : each(p.media_list.head()))
            if (m->reference_count == 0 && m->file_path != session.dummy_wav_path) export_index(session, *m, count);
    }
    return count;
}

void restore_clip_references(Session& session) {
    Project& p = session.project;
    session.host.status(0, "reset list ...");
    for (trackliste* t : each(p.track_list.head())) {
        for (eventliste* c : each(t->clips)) {
            if (const audioliste* m = p.media_index.find_by_orig_index(p.media_list, c->orig_source_index)) {
                c->source_index = m->orig_file_index;
                c->name = c->orig_name;
            }
        }
    }
}

int32_t ExportListScope::build() {
    restore();
    // Counted as built before it is: a build cut short by an exception is put back as well (the
    // readers set every clip's orig_name, so clips it had not reached keep theirs).
    built_ = true;
    return build_export_media_list(session_);
}

void ExportListScope::restore() {
    if (!built_) return;
    built_ = false;
    restore_clip_references(session_);
}

}  // namespace rw
