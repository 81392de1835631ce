#pragma once
// A Session on a ScriptedHost with a fixed clock (2026-01-02 03:04:05 UTC) and fixed random
// numbers, for tests.

#include <filesystem>
#include <memory>
#include <string>

#include "model/session.hpp"
#include "support/scripted_host.hpp"

namespace rw::test {

struct TestSession {
    TestSession();
    ScriptedHost host;
    Session session;

    Session& operator*() { return session; }
    Session* operator->() { return &session; }
};

// Where a model path lies on this machine: how messages and status texts name a file.
inline std::string on_host(const Session& session, const std::string& model_path) {
    return session.volumes.to_host(model_path).value();
}

// A fresh empty folder under the system's temporary folder, removed when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
    // Writes bytes into a file under the folder and returns its path.
    std::filesystem::path write(const std::string& name, const std::string& bytes) const;

private:
    std::filesystem::path path_;
};

std::string read_file_bytes(const std::filesystem::path& path);

// A text as one word of the shell, whatever blanks or quotes it holds.
inline std::string shell_quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

}  // namespace rw::test
