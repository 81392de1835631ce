/*
 * Builds the test session on its scripted host with fixed services, plus temporary-folder and file
 * helpers.
 */
#include "support/test_session.hpp"

#include <fstream>
#include <random>
#include <sstream>

namespace rw::test {

// Relies on host being declared before session, so the host exists when the session is built with
// it.
TestSession::TestSession() : session(host, Services::fixed(1767323045, 12345)) {}

TempDir::TempDir() {
    std::random_device rd;
    for (;;) {
        path_ = std::filesystem::temp_directory_path() / ("rw-test-" + std::to_string(rd()));
        // create_directory returns false for an existing name, so the loop retries with a new
        // random suffix.
        if (std::filesystem::create_directory(path_)) break;
    }
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::filesystem::path TempDir::write(const std::string& name, const std::string& bytes) const {
    auto p = path_ / name;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return p;
}

std::string read_file_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace rw::test
