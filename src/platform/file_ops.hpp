#pragma once
// File operations of the core. They take model paths ("D:\Audio\take5.wav", UTF-8 model text) and
// reach the disk through the volume table; a path that has no host path (an unmapped letter,
// "?:\...", a bare name) fails as a missing file does, since to the user it is offline.
// Nothing here throws: every operation returns a status with a code and a message that names
// the model path and the host path.
//
// Writes never leave half a file: the bytes go to a temporary file in the target's folder that
// is renamed onto the target when complete, and removed when anything fails.

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/volume_table.hpp"

namespace rw {

namespace detail {
struct FileAccess;
}

enum class FileError {
    none,
    not_found,      // no such file or folder, or the path has no host path
    access_denied,  // the system refused access (permissions, read-only volume, file in use)
    exists,         // the target exists and may not be overwritten
    is_a_folder,    // a file was expected
    not_a_file,     // a pipe, a device or a socket: it is never opened for reading, as it may never end
    is_an_input,    // the target is a file the running command reads (see FileSystem::protect)
    not_a_folder,   // a folder was expected
    no_space,       // the volume is full
    too_large,      // larger than the caller allowed
    bad_name,       // a host name is not valid UTF-8
    cancelled,      // the caller stopped the operation
    io_error,       // any other failure of the system
};

// The words for each code, as messages use them ("not found", "access denied" ...).
const char* file_error_text(FileError code);

struct FileStatus {
    FileError code = FileError::none;
    std::string message;  // model text: "cannot open D:\a.wav (/mnt/p/a.wav): not found"

    bool ok() const { return code == FileError::none; }
    explicit operator bool() const { return ok(); }
};

// A value, or the status that says why there is none.
template <class T>
struct FileResult {
    FileStatus status;
    T value{};

    FileResult() = default;
    FileResult(T v) : value(std::move(v)) {}
    FileResult(FileStatus s) : status(std::move(s)) {}

    bool ok() const { return status.ok(); }
    explicit operator bool() const { return ok(); }
    T& operator*() { return value; }
    const T& operator*() const { return value; }
    T* operator->() { return &value; }
    const T* operator->() const { return &value; }
};

// A file open for reading. Reads go straight into the caller's buffer.
class InputFile {
public:
    InputFile() = default;
    InputFile(InputFile&& other) noexcept;
    InputFile& operator=(InputFile&& other) noexcept;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    ~InputFile();

    bool is_open() const { return fd_ >= 0; }
    // Size when the file was opened.
    uint64_t size() const { return size_; }
    uint64_t position() const { return position_; }

    // Reads up to n bytes at the current position; fewer only at the end of the file.
    FileResult<size_t> read(void* buffer, size_t n);
    // Reads up to n bytes at `offset` without moving the current position.
    FileResult<size_t> read_at(uint64_t offset, void* buffer, size_t n) const;
    // Moves the current position; a position past the end reads nothing.
    void seek(uint64_t offset) { position_ = offset; }

    void close();

private:
    friend struct detail::FileAccess;
    int fd_ = -1;
    uint64_t size_ = 0;
    uint64_t position_ = 0;
    std::string name_;  // for messages: "D:\a.wav (/mnt/p/a.wav)"
};

struct WriteOptions {
    // May the output replace a file of the same name? If not, the write fails with `exists`
    // and the file that is there stays as it was.
    bool overwrite = false;
    // Flush the data to the disk before the rename, so that after a crash the target holds
    // either the old or the whole new content. Costly for large audio files.
    bool sync = true;
};

// A file being written under a temporary name. commit() gives it its name; abort(), or
// destroying the object without a commit, removes it. Appends go through a 64 KiB buffer.
class OutputFile {
public:
    OutputFile() = default;
    OutputFile(OutputFile&& other) noexcept;
    OutputFile& operator=(OutputFile&& other) noexcept;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile();

    bool is_open() const { return fd_ >= 0; }
    // Bytes appended so far.
    uint64_t size() const { return append_position_ + buffer_.size(); }

    FileStatus write(const void* data, size_t n);
    FileStatus write(std::string_view bytes) { return write(bytes.data(), bytes.size()); }
    // Overwrites bytes already written (a header's size fields once the data is out). The
    // next append still goes to the end.
    FileStatus write_at(uint64_t offset, const void* data, size_t n);

    // Gives the file its name. The first error of any earlier write is returned here as well,
    // and then nothing is renamed and the temporary file is gone.
    FileStatus commit();
    // Removes the partial output.
    void abort();
    // The first failure of a write so far (ok when there was none); it names the file and the reason.
    const FileStatus& error() const { return error_; }

private:
    friend struct detail::FileAccess;
    FileStatus flush();
    FileStatus put(uint64_t offset, const char* data, size_t n);
    FileStatus fail(FileStatus status);

    int fd_ = -1;
    std::string temp_path_;    // host
    int cleanup_slot_ = -1;    // the temporary's entry in the table a signal clears (exit_cleanup)
    std::string target_path_;  // host
    std::string name_;         // for messages
    WriteOptions options_;
    std::vector<char> buffer_;
    uint64_t append_position_ = 0;
    FileStatus error_;  // the first failure; it sticks
};

struct FolderEntry {
    std::string name;  // model text
    std::string path;  // model path
    bool is_folder = false;
    // Neither a file nor a folder: a pipe, a device or a socket (a link that leads nowhere is not).
    bool is_special = false;
    uint64_t size = 0;
    std::time_t modified = 0;  // seconds since 1970, UTC
};

struct FolderListing {
    // Sorted by name within each folder (letters without regard to case); a sub folder's
    // entries follow the sub folder's own entry when the listing is recursive.
    std::vector<FolderEntry> entries;
    // Host paths of entries whose names are not valid UTF-8; they are not in
    // `entries`, and a folder among them is not entered.
    std::vector<std::string> unrepresentable;
};

// Called during long copies with the bytes done and the total; returning false stops the copy,
// which then removes its partial output and fails with `cancelled`.
using CopyProgress = std::function<bool(uint64_t done, uint64_t total)>;

// A file as the system knows it (device, inode): two paths name the same file when their
// identities are equal, through links, mount points or a folder reached twice.
using FileIdentity = std::pair<uint64_t, uint64_t>;

class FileSystem {
public:
    explicit FileSystem(const VolumeTable& volumes) : volumes_(volumes) {}

    const VolumeTable& volumes() const { return volumes_; }

    // The identity of an existing file; nullopt when it does not exist or has no host path.
    std::optional<FileIdentity> identity(const std::string& path) const;
    // Whether two paths lead to the same existing file.
    bool same_file(const std::string& a, const std::string& b) const;

    // The files the running command reads are never replaced: a write, copy or move onto a
    // protected file fails with `is_an_input`, whatever WriteOptions allows. protect() takes the
    // file that is there now (a missing file is skipped); the set is the caller's to restore.
    void protect(const std::string& path);
    bool is_protected(const std::string& path) const;
    std::set<FileIdentity>& protected_files() { return protected_; }

    // False for paths without a host path.
    bool exists(const std::string& path) const;
    bool is_file(const std::string& path) const;
    bool is_folder(const std::string& path) const;
    FileResult<uint64_t> file_size(const std::string& path) const;
    // Last modification, seconds since 1970 (UTC).
    FileResult<std::time_t> modification_time(const std::string& path) const;

    // The whole file; `too_large` when it holds more than max_bytes.
    FileResult<std::string> read_file(const std::string& path, uint64_t max_bytes = 256u << 20) const;
    FileResult<InputFile> open_input(const std::string& path) const;

    // The whole file through a temporary name (see WriteOptions: an existing file is replaced
    // only when the caller allows it).
    FileStatus write_file_atomic(const std::string& path, std::string_view bytes,
                                 WriteOptions options = {false, true}) const;
    // A streaming write; the target's folder must exist.
    FileResult<OutputFile> open_output(const std::string& path, WriteOptions options = {}) const;

    // Copies a file; fails with `exists` when the target exists. The copy keeps the source's
    // modification time.
    FileStatus copy_file(const std::string& from, const std::string& to, const CopyProgress& progress = {}) const;
    // Moves or renames a file or folder; fails with `exists` when the target exists. Between
    // volumes a file is copied and the source removed.
    FileStatus move_file(const std::string& from, const std::string& to) const;
    // Removes a file (never a folder).
    FileStatus remove_file(const std::string& path) const;
    // Removes a folder that holds nothing (one that holds files stays, and says so).
    FileStatus remove_empty_folder(const std::string& path) const;
    // Overwrites bytes inside an existing file, in place (a field of a header that the user asked
    // to edit). The file keeps its size: a range that does not lie wholly inside it is refused
    // with `too_large` and nothing is written.
    FileStatus patch_file(const std::string& path, uint64_t offset, std::string_view bytes) const;
    // Creates a folder and the folders above it that are missing.
    FileStatus create_folders(const std::string& path) const;
    FileResult<FolderListing> list_folder(const std::string& path, bool recursive = false) const;
    // Bytes free to this user on the volume that holds the path (or would hold it: the path
    // need not exist).
    FileResult<uint64_t> free_space(const std::string& path) const;

private:
    // The failure of a write onto a protected file; none otherwise.
    FileStatus refuse_input(const std::string& verb, const std::string& path, const std::string& host) const;

    const VolumeTable& volumes_;
    std::set<FileIdentity> protected_;
};

// Protects files for as long as it lives; then the protected set is as it was before.
class ProtectScope {
public:
    explicit ProtectScope(FileSystem& files) : files_(files), saved_(files.protected_files()) {}
    ~ProtectScope() { files_.protected_files() = std::move(saved_); }
    ProtectScope(const ProtectScope&) = delete;
    ProtectScope& operator=(const ProtectScope&) = delete;
    void add(const std::string& path) { files_.protect(path); }

private:
    FileSystem& files_;
    std::set<FileIdentity> saved_;
};

// The same operations on host paths (UTF-8), for files outside the drive letters: the settings
// file, the program's own resources.
FileResult<std::string> read_file_host(const std::string& host_path, uint64_t max_bytes = 256u << 20);
FileStatus write_file_atomic_host(const std::string& host_path, std::string_view bytes);
// Creates a folder and the folders above it that are missing (the settings file's folder).
FileStatus create_folders_host(const std::string& host_path);
FileResult<InputFile> open_input_host(const std::string& host_path);
FileResult<OutputFile> open_output_host(const std::string& host_path, WriteOptions options = {});

}  // namespace rw
