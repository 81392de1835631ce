#pragma once
// Where text crosses into and out of the model. Model text (names, paths, comments) is UTF-8.
// Every reader turns the bytes of a name, path or comment into model text through one of the
// *_to_model functions, every writer turns model text into its file's bytes through
// model_to_list_text (and cuts or pads fixed fields after that, never before), and every edge
// (host file names, widgets, JSON and terminal output, settings) goes through model_to_utf8 and
// utf8_to_model. Nothing else converts model text.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rw {

// One field of an 8-bit list, already cut from its line or columns: Windows-1252 bytes, or with
// `utf_decode` ("load as UTF8 text") UTF-8 when the field is valid UTF-8; a field that is not is
// read as Windows-1252.
std::string list_text_to_model(std::string_view bytes, bool utf_decode);
std::string list_text_to_model(std::string&& bytes, bool utf_decode);

// A run of text that the format stores as UTF-8 (no entities in it). A run that is not valid
// UTF-8 is read as Windows-1252.
std::string utf8_text_to_model(std::string_view utf8);

// One character given by its code point (an XML character reference); a surrogate or a value past
// U+10FFFF is U+FFFD.
std::string code_point_to_model(char32_t code_point);

// Model text as the bytes of an 8-bit list (Windows-1252). A character the list cannot hold is
// written as '_' and added to `lost`.
std::string model_to_list_text(std::string_view text, int64_t& lost);

// The bytes model text takes in an 8-bit list: one per character.
size_t list_text_length(std::string_view text);

// The first `characters` characters of model text: how a name is cut to a length that an 8-bit
// list counts in bytes.
std::string_view list_text_prefix(std::string_view text, size_t characters);

// Upper-cases the first character of model text (a path's drive letter), the letters of
// Windows-1252 as the system's own upper-casing does; any other character stays.
void upper_case_first_character(std::string& text);

// Compares model text without regard to case (the letters of Windows-1252, not '×' and 'ß'):
// <0, 0 or >0. Characters of Windows-1252 keep the order of the code page; every other character
// comes after them, by code point.
int compare_model_text_nocase(std::string_view a, std::string_view b);

// Model text for UTF-8 edges: widgets, JSON, the terminal, host file names (as it is).
std::string model_to_utf8(std::string_view text);

// UTF-8 text from an edge as model text; nullopt when it is not valid UTF-8 (the caller reports
// that, it never changes the text).
std::optional<std::string> utf8_to_model(std::string_view utf8);

}  // namespace rw
