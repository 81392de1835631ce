#pragma once
// JSON written as it is made, into a buffer that goes to the stream every 64 KiB: a document of
// any size takes no more memory than the buffer. The layout is that of nlohmann's dump(2) (two
// blanks per level, one member or element per line). Texts are given in UTF-8 and escaped here;
// model text goes through `model_text`.

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>

namespace rw::cli {

class JsonStream {
public:
    explicit JsonStream(std::ostream& out);
    ~JsonStream();
    JsonStream(const JsonStream&) = delete;
    JsonStream& operator=(const JsonStream&) = delete;

    void begin_object();
    void end_object();
    void begin_array();
    void end_array();
    // The name of the next member of the open object.
    void key(std::string_view name);

    void text(std::string_view utf8);
    void model_text(std::string_view text_of_model);
    void number(int64_t v);
    void number(double v);  // NaN and infinities are null, as nlohmann writes them
    void null();

    // A member: its name and value. Integers of any width are numbers; a std::string is model
    // text; a char is a one-character model text.
    template <class T>
    void field(std::string_view name, const T& v) {
        key(name);
        if constexpr (std::is_same_v<T, std::string>) model_text(v);
        else if constexpr (std::is_same_v<T, char>) model_text(std::string_view(&v, 1));
        else if constexpr (std::is_same_v<T, bool>) number(int64_t{v});
        else if constexpr (std::is_floating_point_v<T>) number(static_cast<double>(v));
        else number(static_cast<int64_t>(v));
    }

    // Writes what is buffered (also done at the end of the document and by the destructor).
    void flush();

private:
    void before_value();
    void quoted(std::string_view utf8);
    void newline_and_indent();
    void raw(std::string_view bytes) {
        buffer_.append(bytes);
        if (buffer_.size() >= kFlushAt) flush();
    }

    static constexpr size_t kFlushAt = 64 * 1024;
    std::ostream& out_;
    std::string buffer_;
    int depth_ = 0;
    bool first_ = true;       // nothing written yet in the open object or array
    bool after_key_ = false;  // a member's name was written; its value follows on the same line
};

}  // namespace rw::cli
