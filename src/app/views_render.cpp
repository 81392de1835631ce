// The pages as plain text for a terminal. Model text is one byte per character, so byte counts
// are column widths.

#include <algorithm>
#include <string>

#include "app/views.hpp"
#include "model/project.hpp"

namespace rw {
namespace {

// Removes the padding spaces left at the end of a line before ending it, so empty or short last
// cells leave no trailing blanks; a line of only spaces becomes an empty line.
void trim_line_end(std::string& out) {
    while (!out.empty() && out.back() == ' ') out.pop_back();
    out += '\n';
}

}  // namespace

// Each column is as wide as the widest of its caption and its cells. Cells past the caption count
// are neither measured nor printed, and a row with fewer cells prints empty text for the rest.
std::string render_table(const std::vector<std::string>& captions, const std::vector<ViewRow>& rows,
                         std::string_view indent) {
    std::vector<std::size_t> width(captions.size());
    for (std::size_t i = 0; i < captions.size(); ++i) width[i] = captions[i].size();
    for (const ViewRow& r : rows)
        for (std::size_t i = 0; i < r.cells.size() && i < width.size(); ++i) width[i] = std::max(width[i], r.cells[i].size());

    std::string out;
    // Each cell is followed by padding to its column width plus two spaces of gap; the last column
    // is not padded. For example, with widths 4 and 3, cells "ab" and "x" give "ab" plus four
    // spaces, then "x".
    auto line = [&](auto cell_text) {
        out += indent;
        for (std::size_t i = 0; i < width.size(); ++i) {
            const std::string& t = cell_text(i);
            out += t;
            if (i + 1 < width.size()) out.append(width[i] - std::min(width[i], t.size()) + 2, ' ');
        }
        trim_line_end(out);
    };
    line([&](std::size_t i) -> const std::string& { return captions[i]; });
    // The rule under the captions is dashes as wide as each column.
    std::vector<std::string> rule(width.size());
    for (std::size_t i = 0; i < width.size(); ++i) rule[i].assign(width[i], '-');
    line([&](std::size_t i) -> const std::string& { return rule[i]; });
    // Static, so the reference the lambda returns for missing cells outlives each call.
    static const std::string empty;
    for (const ViewRow& r : rows) line([&](std::size_t i) -> const std::string& { return i < r.cells.size() ? r.cells[i] : empty; });
    return out;
}

// Captions are padded to the longest caption plus one space, so values line up; with captions
// "Name" and "Rate:", w is 5 and "Name" gets two spaces.
std::string render_info(const ProjectViews& views) {
    const auto fields = info_fields(views.info);
    std::size_t w = 0;
    for (const auto& f : fields) w = std::max(w, f.first.size());
    std::string out;
    for (const auto& [caption, value] : fields) {
        out += caption;
        out.append(w - caption.size() + 1, ' ');
        out += value;
        trim_line_end(out);
    }
    return out;
}

std::string render_files(const ProjectViews& views) { return render_table(file_columns(), views.files); }

std::string render_markers(const ProjectViews& views) { return render_table(marker_columns(), views.markers); }

std::string render_tracks(const Project& project, const ProjectViews& views) {
    // The track list with its check boxes in front.
    std::vector<std::string> captions{""};
    // An empty caption heads the check-box column, so the captions line up with cells shifted one
    // column to the right.
    captions.insert(captions.end(), track_columns().begin(), track_columns().end());
    std::vector<ViewRow> rows;
    rows.reserve(views.tracks.size());
    for (const ViewRow& t : views.tracks) {
        ViewRow r;
        r.cells.push_back(t.checked ? "[x]" : "[ ]");
        r.cells.insert(r.cells.end(), t.cells.begin(), t.cells.end());
        rows.push_back(std::move(r));
    }
    std::string out = render_table(captions, rows);

    // Each track of the project's own track list, numbered from 1, then gets its clips and
    // automation points as indented tables. An empty table is left out, and a blank line separates
    // the two only when both are present.
    int n = 0;
    for (const trackliste* t : each(project.track_list.head())) {
        out += "\nTrack " + std::to_string(++n) + ": " + t->name + "\n";
        const auto clips = clip_rows(project, *t);
        if (!clips.empty()) out += render_table(clip_columns(), clips, "  ");
        const auto points = automation_rows(project, *t);
        if (!points.empty()) {
            if (!clips.empty()) out += '\n';
            out += render_table(automation_columns(), points, "  ");
        }
    }
    return out;
}

}  // namespace rw
