#pragma once
// Model text is 8-bit text of the system code page, Windows-1252. These convert at the edges:
// host file names, widgets and JSON output are UTF-8.

#include <optional>
#include <string>
#include <string_view>

namespace rw {

// Every byte of Windows-1252 to UTF-8. The five bytes the code page leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the C1 control characters of the same number, as
// Windows' own conversion does, so that the way back gives the same byte.
std::string cp1252_to_utf8(std::string_view text);

// UTF-8 to Windows-1252; nullopt when the text is not valid UTF-8 or holds a character the
// code page cannot hold.
std::optional<std::string> utf8_to_cp1252(std::string_view text);

// The code point of one Windows-1252 byte.
char32_t cp1252_code_point(unsigned char byte);

}  // namespace rw
