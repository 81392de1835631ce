#pragma once
// The model's paths are Windows paths in UTF-8 model text ("D:\Audio\Day 1\take5.wav",
// "?:\take5.wav"). These helpers take them apart as text; none of them looks at the disk.
// Both '\' and '/' separate components, as they do on Windows.

#include <optional>
#include <string>
#include <string_view>

namespace rw {

inline bool is_model_separator(char c) { return c == '\\' || c == '/'; }

// 'D' for "D:\..." or "d:..." (always upper case); 0 when the text does not begin with a
// letter A to Z and a colon ("?:\x", "\\server\share\x", "take5.wav").
char model_drive_letter(std::string_view path);

// "take5.wav" for "D:\Audio\take5.wav"; the whole text for a bare name; empty when the path
// ends with a separator.
std::string model_file_name(std::string_view path);

// "D:\Audio" for "D:\Audio\take5.wav"; "D:\" for "D:\take5.wav"; empty for a bare name.
std::string model_folder(std::string_view path);

// ".wav" for "D:\Audio\take5.wav" (the case is kept); empty when the file name has no dot.
// A dot in a folder name does not count.
std::string model_extension(std::string_view path);

// The file name without its extension: "take5" for "D:\Audio\take5.wav".
std::string model_stem(std::string_view path);

// The path with its extension replaced; `extension` carries its dot (".bwf") or is empty.
std::string model_change_extension(std::string_view path, std::string_view extension);

// folder + '\' + name, without doubling a separator that the folder already ends with.
std::string model_join(std::string_view folder, std::string_view name);

// One host file name (UTF-8) as a model name. nullopt when it is not valid UTF-8 or when it holds
// a backslash, which the model would read as a separator. Such names are reported to the user,
// never changed.
std::optional<std::string> host_name_to_model(std::string_view utf8_name);

// Host text (UTF-8, possibly not even that) for a message the user reads: model text, with '?'
// for each byte that is not UTF-8. Only for messages, never for names.
std::string host_text_for_display(std::string_view utf8);

}  // namespace rw
