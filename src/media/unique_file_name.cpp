#include "media/unique_file_name.hpp"

#include <algorithm>

#include "model/session.hpp"
#include "platform/model_path.hpp"
#include "platform/model_text.hpp"

namespace rw {
namespace {

// The path without the extension of its file name.
std::string without_extension(const std::string& path) {
    const std::string ext = model_extension(path);
    return path.substr(0, path.size() - ext.size());
}

}  // namespace

void unique_file_name(Session& session, std::string& path, const std::string& extension) {
    unique_file_name(session, path, extension, {});
}

void unique_file_name(Session& session, std::string& path, const std::string& extension,
                      const std::function<bool(const std::string&)>& also_taken) {
    const std::string base = without_extension(path);
    const std::string folder_part = base.substr(0, base.size() - model_file_name(base).size());
    const std::string base_name = model_file_name(base);
    const bool numbered = extension.empty();
    const bool shorten = session.options.opt_short_file_names && list_text_length(base_name + extension) >= 32;

    // The name of try n (n = 0 is the plain name).
    auto candidate = [&](long n) -> std::string {
        if (!shorten) {
            if (numbered) return base + std::to_string(n + 1);
            return n == 0 ? base + extension : base + "#" + std::to_string(n) + extension;
        }
        // Short names carry the number from the first try on: 0 first when there is an extension.
        const long number = numbered ? n + 1 : n;
        const std::string digits = std::to_string(number);
        const long keep = (n == 0 ? 28L : 26L) - static_cast<long>(digits.size()) - static_cast<long>(extension.size());
        const std::string cut(list_text_prefix(base_name, static_cast<size_t>(std::max(0L, keep))));
        return folder_part + cut + "#" + digits + extension;
    };

    for (long n = 0;; ++n) {
        std::string p = candidate(n);
        if (!session.files.exists(p) && !(also_taken && also_taken(p))) {
            path = std::move(p);
            return;
        }
    }
}

}  // namespace rw
