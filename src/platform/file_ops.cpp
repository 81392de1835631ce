/*
 * Gives the program its file access on a POSIX host. FileSystem maps a model path to a host path
 * through volumes_, refuses writes over files recorded as inputs, and passes the host path to
 * detail::FileAccess, which makes the system calls; the *_host functions call FileAccess directly.
 * Each failure comes back as a FileStatus whose text names the operation and the host path, with
 * errno sorted into FileError codes. Writes go through OutputFile: a buffered temporary beside the
 * target, entered in the exit-cleanup table, which only commit() renames over the target, while
 * abort(), the destructor or any failed step removes it.
 */
#include "platform/file_ops.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>

#include "platform/exit_cleanup.hpp"
#include "platform/model_path.hpp"

namespace rw {
namespace {

// Size at which OutputFile::write flushes its buffer; a single write of at least this size skips
// the buffer.
constexpr size_t output_buffer_size = 64 * 1024;
// Bytes per copy step, which is also the read buffer size when copying falls back to read and
// write, and the granularity of progress reports.
constexpr size_t copy_chunk = 8u << 20;

// Several errno values fold into one code, e.g. EROFS and EBUSY both become access_denied; any
// value not listed becomes io_error.
FileError code_for_errno(int err) {
    switch (err) {
    case 0: return FileError::none;
    case ENOENT: return FileError::not_found;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
    case EBUSY: return FileError::access_denied;
    case EEXIST:
    case ENOTEMPTY: return FileError::exists;
    case EISDIR: return FileError::is_a_folder;
    case ENOTDIR: return FileError::not_a_folder;
    case ENOSPC:
    case EDQUOT: return FileError::no_space;
    case EFBIG: return FileError::too_large;
    default: return FileError::io_error;
    }
}

// Builds the text "verb name: reason". The system's errno text is added only for io_error, where
// the code alone says little.
FileStatus failure(FileError code, const std::string& verb, const std::string& name, int err = 0) {
    std::string text = verb + " " + name + ": " + file_error_text(code);
    if (code == FileError::io_error && err != 0) text += " (" + host_text_for_display(std::strerror(err)) + ")";
    return FileStatus{code, std::move(text)};
}

FileStatus errno_failure(const std::string& verb, const std::string& name, int err) {
    return failure(code_for_errno(err), verb, name, err);
}

// A file in a message: the host path the user finds it under ("/mnt/p/a.wav", not "D:\a.wav").
std::string shown_name(const std::string& host_path) {
    return host_text_for_display(host_path);
}

// Used when a model path's drive maps to no host folder; the model path is shown because there is
// no host path.
FileStatus offline(const std::string& verb, const std::string& model_path) {
    return FileStatus{FileError::not_found,
                      verb + " " + model_path + ": " + file_error_text(FileError::not_found) +
                          " (no host folder for its drive)"};
}

// Returns the folder part of a host path, "." for a bare name and "/" for a file in the root; e.g.
// "/mnt/p/a.wav" gives "/mnt/p".
std::string parent_of(const std::string& host_path) {
    const size_t slash = host_path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return host_path.substr(0, slash);
}

// Renames without replacing what is there. renameat2 does it atomically; file systems without
// it get a hard link (also atomic), and those without hard links (FAT) a check and a rename.
int rename_no_replace(const std::string& from, const std::string& to) {
    // With RENAME_NOREPLACE an existing target fails with EEXIST; only the errors meaning the call
    // or flag is unsupported fall through to the other ways.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return errno;
    struct stat st {};
    // Hard links are tried only for non-folders. Link then unlink leaves the file under the new
    // name only, and EEXIST from link means the target exists.
    if (::lstat(from.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) {
        if (::link(from.c_str(), to.c_str()) == 0) {
            ::unlink(from.c_str());
            return 0;
        }
        if (errno == EEXIST) return EEXIST;
    }
    // lstat, unlike stat, succeeds on a dangling link, so even that counts as an existing target.
    if (::lstat(to.c_str(), &st) == 0) return EEXIST;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// Fsyncing the folder itself makes a rename in it durable; a folder that cannot be opened is
// skipped without an error.
void sync_folder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Letters without regard to case first, so that "b.wav" comes between "A.wav" and "C.wav";
// then bytes, so that the order is total.
bool name_less(const std::string& a, const std::string& b) {
    // E.g. "a.wav" and "A.wav" tie on letters and length and are then ordered by bytes, which puts
    // "A.wav" first; a name that is a prefix of another sorts first.
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const int ca = std::tolower(static_cast<unsigned char>(a[i]));
        const int cb = std::tolower(static_cast<unsigned char>(b[i]));
        if (ca != cb) return ca < cb;
    }
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;
}

}  // namespace

namespace detail {

// The host side of every operation; FileSystem maps the model path and names it in messages.
struct FileAccess {
    static FileResult<InputFile> open_input(const std::string& host, const std::string& name) {
        // Opened without waiting: a pipe with no writer would hold a plain open for ever. What is
        // not a regular file is refused before a byte is read.
        const int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        if (fd < 0) return errno_failure("cannot open", name, errno);
        struct stat st {};
        if (::fstat(fd, &st) != 0) {
            const int err = errno;
            ::close(fd);
            return errno_failure("cannot open", name, err);
        }
        if (!S_ISREG(st.st_mode)) {
            ::close(fd);
            // A folder is reported as is_a_folder, and any other non-regular type as not_a_file.
            return failure(S_ISDIR(st.st_mode) ? FileError::is_a_folder : FileError::not_a_file, "cannot open", name);
        }
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        // The InputFile now owns fd and closes it. Its size is the one fstat gave at open and does
        // not follow later growth.
        InputFile file;
        file.fd_ = fd;
        file.size_ = static_cast<uint64_t>(st.st_size);
        file.name_ = name;
        return file;
    }

    static FileResult<OutputFile> open_output(const std::string& host, const std::string& name, WriteOptions options) {
        // Shared by all open_output calls in the process, so that together with the process id
        // each attempt tries a new temporary name.
        static std::atomic<unsigned> counter{0};
        struct stat st {};
        // The target is examined only to refuse a folder, to refuse an existing file unless
        // overwrite is set, and to copy its permissions. stat follows links, so a link to a file
        // counts as that file.
        const bool target_exists = ::stat(host.c_str(), &st) == 0;
        if (target_exists && S_ISDIR(st.st_mode)) return failure(FileError::is_a_folder, "cannot write", name);
        if (target_exists && !options.overwrite) return failure(FileError::exists, "cannot write", name);

        // The temporary sits in the target's own folder so that the final rename stays within one
        // volume.
        const std::string folder = parent_of(host);
        OutputFile out;
        // At most 100 names are tried; only EEXIST moves on to the next name, and any other open
        // error ends the call.
        for (int attempt = 0; attempt < 100 && out.fd_ < 0; ++attempt) {
            const std::string temp = folder + (folder == "/" ? "" : "/") + ".rw-tmp-" + std::to_string(::getpid()) +
                                     "-" + std::to_string(counter++);
            // Entered before it exists, so that a signal leaves no moment in which the temporary is
            // on disk but not in the table (removing a name not yet created does nothing).
            const int slot = register_exit_cleanup(temp);
            // O_EXCL makes creation fail instead of reusing a file already there; mode 0666 is
            // reduced by the umask.
            const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd >= 0) {
                out.fd_ = fd;
                out.temp_path_ = temp;
                out.cleanup_slot_ = slot;
            } else {
                const int err = errno;
                // A slot of -1, from a full table, is ignored by unregister_exit_cleanup.
                unregister_exit_cleanup(slot);
                if (err != EEXIST) return errno_failure("cannot write", name, err);
            }
        }
        // All 100 attempts found their name already taken.
        if (out.fd_ < 0) return failure(FileError::exists, "cannot write", name);
        // A replaced file keeps its permissions.
        if (target_exists) ::fchmod(out.fd_, st.st_mode & 07777);
        // From here the OutputFile owns the temporary, and its destructor removes it unless
        // commit() has renamed it.
        out.target_path_ = host;
        out.name_ = name;
        out.options_ = options;
        out.buffer_.reserve(output_buffer_size);
        return out;
    }

    // create_directories also succeeds when the folder already exists. On failure, a non-folder in
    // the way gives not_a_folder; anything else is sorted by its error code.
    static FileStatus create_folders(const std::string& host, const std::string& name) {
        std::error_code ec;
        std::filesystem::create_directories(host, ec);
        if (!ec) return {};
        // A file where a folder should be.
        struct stat st {};
        if (::stat(host.c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
            return failure(FileError::not_a_folder, "cannot create", name);
        return errno_failure("cannot create", name, ec.value());
    }

    // Reads the size known at open and then on to end of file, so the result may exceed that first
    // size but never max_bytes.
    static FileResult<std::string> read_file(const std::string& host, const std::string& name, uint64_t max_bytes) {
        auto in = open_input(host, name);
        if (!in) return in.status;
        if (in->size() > max_bytes) return failure(FileError::too_large, "cannot read", name);
        std::string bytes(static_cast<size_t>(in->size()), '\0');
        auto got = in->read(bytes.data(), bytes.size());
        if (!got) return got.status;
        // A file that shrank yields fewer bytes, so the string is cut to what was read.
        bytes.resize(*got);
        // A file that grew since it was opened: take what is there, within the limit.
        char more[4096];
        for (;;) {
            auto extra = in->read(more, sizeof more);
            if (!extra) return extra.status;
            if (*extra == 0) break;
            if (bytes.size() + *extra > max_bytes) return failure(FileError::too_large, "cannot read", name);
            bytes.append(more, *extra);
        }
        return bytes;
    }

    // Open, write, commit. If the write fails, the OutputFile leaving scope removes the temporary,
    // so the target is either untouched or wholly replaced.
    static FileStatus write_atomic(const std::string& host, const std::string& name, std::string_view bytes,
                                   WriteOptions options) {
        auto out = open_output(host, name, options);
        if (!out) return out.status;
        if (auto s = out->write(bytes); !s) return s;
        return out->commit();
    }

    static FileStatus copy(const std::string& from, const std::string& from_name, const std::string& to,
                           const std::string& to_name, const CopyProgress& progress) {
        auto in = open_input(from, from_name);
        if (!in) return in.status;
        // Both options are false here, so an existing target is refused and no fsync is done.
        auto out = open_output(to, to_name, WriteOptions{false, false});
        if (!out) return out.status;
        struct stat st {};
        // The copy gets the source's permission bits, and st is kept for setting the times at the
        // end.
        if (::fstat(in->fd_, &st) == 0) ::fchmod(out->fd_, st.st_mode & 07777);

        const uint64_t total = in->size();
        uint64_t done = 0;
        // copy_file_range is tried first; once the kernel or the file systems cannot do it, the
        // loop switches to read and write for the rest of the copy.
        bool kernel_copy = true;
        std::vector<char> buffer;
        for (;;) {
            size_t got = 0;
            if (kernel_copy) {
                // Explicit offsets leave both descriptors' own positions untouched. The output
                // offset is the OutputFile's append position, which the buffered write path also
                // advances.
                loff_t off_in = static_cast<loff_t>(done);
                loff_t off_out = static_cast<loff_t>(out->append_position_);
                const ssize_t n = ::copy_file_range(in->fd_, &off_in, out->fd_, &off_out, copy_chunk, 0);
                if (n < 0) {
                    if (errno == EINTR) continue;
                    if (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP) {
                        kernel_copy = false;
                        continue;
                    }
                    const int err = errno;
                    out->abort();
                    return errno_failure("cannot write", to_name, err);
                }
                got = static_cast<size_t>(n);
                out->append_position_ += got;
            } else {
                buffer.resize(copy_chunk);
                // Reading resumes exactly where the previous step ended, whichever way that step
                // was done.
                in->seek(done);
                auto r = in->read(buffer.data(), buffer.size());
                if (!r) {
                    out->abort();
                    return r.status;
                }
                got = *r;
                if (auto s = out->write(buffer.data(), got); !s) return s;
            }
            // Zero bytes means the source has ended. The loop stops there and not at total, so a
            // file that grew or shrank is copied as it is now.
            if (got == 0) break;
            done += got;
            // Progress is reported after each chunk with the bytes done and the size at open; a
            // false return cancels the copy and removes the temporary.
            if (progress && !progress(done, total)) {
                out->abort();
                return failure(FileError::cancelled, "cannot copy", from_name);
            }
        }
        // Buffered bytes must reach the file before futimens, or writing them afterwards would
        // change the modification time again.
        if (auto s = out->flush(); !s) return s;
        // The new file takes the source's access and modification times.
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        ::futimens(out->fd_, times);
        return out->commit();
    }
};

}  // namespace detail

// Gives the reason part of every message; the final return covers a value outside the listed
// enumerators.
const char* file_error_text(FileError code) {
    switch (code) {
    case FileError::none: return "done";
    case FileError::not_found: return "not found";
    case FileError::access_denied: return "access denied";
    case FileError::exists: return "already exists";
    case FileError::is_a_folder: return "is a folder";
    case FileError::not_a_file: return "not a regular file (a pipe, a device or a socket)";
    case FileError::is_an_input: return "it is a file this command reads, which is never replaced";
    case FileError::not_a_folder: return "not a folder";
    case FileError::no_space: return "no space left on the volume";
    case FileError::too_large: return "too large";
    case FileError::bad_name: return "the name is not valid UTF-8";
    case FileError::cancelled: return "cancelled";
    case FileError::io_error: return "input/output error";
    }
    return "input/output error";
}

// ---- InputFile

InputFile::InputFile(InputFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), size_(other.size_), position_(other.position_), name_(std::move(other.name_)) {}

// This object's own descriptor is closed first. The moved-from object keeps -1, so its destructor
// closes nothing.
InputFile& InputFile::operator=(InputFile&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = std::exchange(other.fd_, -1);
        size_ = other.size_;
        position_ = other.position_;
        name_ = std::move(other.name_);
    }
    return *this;
}

InputFile::~InputFile() { close(); }

// Can be called repeatedly; after the first call fd_ is -1.
void InputFile::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

// Loops until n bytes are read or the file ends, retrying on EINTR, so a short count means end of
// file. pread leaves the descriptor's offset alone, which is why this can be const while read()
// keeps position_ itself.
FileResult<size_t> InputFile::read_at(uint64_t offset, void* buffer, size_t n) const {
    if (fd_ < 0) return failure(FileError::io_error, "cannot read", name_);
    auto* p = static_cast<char*>(buffer);
    size_t done = 0;
    while (done < n) {
        const ssize_t got = ::pread(fd_, p + done, n - done, static_cast<off_t>(offset + done));
        if (got < 0) {
            if (errno == EINTR) continue;
            return errno_failure("cannot read", name_, errno);
        }
        if (got == 0) break;
        done += static_cast<size_t>(got);
    }
    return done;
}

// position_ advances only by the bytes actually read, and not at all on failure.
FileResult<size_t> InputFile::read(void* buffer, size_t n) {
    auto got = read_at(position_, buffer, n);
    if (got) position_ += *got;
    return got;
}

// ---- OutputFile

OutputFile::OutputFile(OutputFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      temp_path_(std::move(other.temp_path_)),
      cleanup_slot_(std::exchange(other.cleanup_slot_, -1)),
      target_path_(std::move(other.target_path_)),
      name_(std::move(other.name_)),
      options_(other.options_),
      buffer_(std::move(other.buffer_)),
      append_position_(other.append_position_),
      error_(std::move(other.error_)) {
    // Cleared so that the moved-from object's destructor does not unlink the temporary this object
    // now owns.
    other.temp_path_.clear();
}

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
    if (this != &other) {
        // Any output this object had in progress is discarded before it takes over the other's.
        abort();
        fd_ = std::exchange(other.fd_, -1);
        temp_path_ = std::move(other.temp_path_);
        other.temp_path_.clear();
        cleanup_slot_ = std::exchange(other.cleanup_slot_, -1);
        target_path_ = std::move(other.target_path_);
        name_ = std::move(other.name_);
        options_ = other.options_;
        buffer_ = std::move(other.buffer_);
        append_position_ = other.append_position_;
        error_ = std::move(other.error_);
    }
    return *this;
}

OutputFile::~OutputFile() { abort(); }

// Closes the file, removes the temporary and leaves the cleanup table. Each step resets what it
// undoes, so a second call does nothing more, and after commit() it leaves the target in place.
void OutputFile::abort() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temp_path_.empty()) ::unlink(temp_path_.c_str());
    temp_path_.clear();
    unregister_exit_cleanup(std::exchange(cleanup_slot_, -1));
    buffer_.clear();
}

// Only the first error is kept, so later write or commit calls on the aborted file return it again
// instead of a generic error.
FileStatus OutputFile::fail(FileStatus status) {
    if (error_.ok()) error_ = std::move(status);
    abort();
    return error_;
}

// Writes all n bytes at offset, continuing after short writes and retrying on EINTR; any other
// error aborts the whole output.
FileStatus OutputFile::put(uint64_t offset, const char* p, size_t n) {
    size_t done = 0;
    while (done < n) {
        const ssize_t got = ::pwrite(fd_, p + done, n - done, static_cast<off_t>(offset + done));
        if (got < 0) {
            if (errno == EINTR) continue;
            return fail(errno_failure("cannot write", name_, errno));
        }
        done += static_cast<size_t>(got);
    }
    return {};
}

FileStatus OutputFile::flush() {
    if (buffer_.empty()) return {};
    if (auto s = put(append_position_, buffer_.data(), buffer_.size()); !s) return s;
    append_position_ += buffer_.size();
    buffer_.clear();
    return {};
}

FileStatus OutputFile::write(const void* data, size_t n) {
    // On a file already aborted or committed this returns the first recorded error, or a generic
    // io_error if none was recorded, as after commit().
    if (fd_ < 0) return error_.ok() ? failure(FileError::io_error, "cannot write", name_) : error_;
    const auto* p = static_cast<const char*>(data);
    // E.g. with 60 KiB buffered, a 3 KiB write is buffered; a 10 KiB write flushes the 60 KiB and
    // then buffers its own 10 KiB; a 100 KiB write flushes and then goes straight to the file.
    if (buffer_.size() + n <= output_buffer_size) {
        buffer_.insert(buffer_.end(), p, p + n);
        return {};
    }
    if (auto s = flush(); !s) return s;
    if (n < output_buffer_size) {
        buffer_.insert(buffer_.end(), p, p + n);
        return {};
    }
    // Large blocks go straight to the file.
    if (auto s = put(append_position_, p, n); !s) return s;
    append_position_ += n;
    return {};
}

// Flushing first makes buffered bytes land before the patch, so they cannot later overwrite it;
// the append position does not move.
FileStatus OutputFile::write_at(uint64_t offset, const void* data, size_t n) {
    if (fd_ < 0) return error_.ok() ? failure(FileError::io_error, "cannot write", name_) : error_;
    if (auto s = flush(); !s) return s;
    return put(offset, static_cast<const char*>(data), n);
}

// The order is flush, optional fsync, close, rename, then optional folder sync. The data is
// complete, and with sync on disk, before the name points at it, and the folder sync makes the
// rename itself durable.
FileStatus OutputFile::commit() {
    if (fd_ < 0) return error_.ok() ? failure(FileError::io_error, "cannot write", name_) : error_;
    if (auto s = flush(); !s) return s;
    if (options_.sync && ::fsync(fd_) != 0) return fail(errno_failure("cannot write", name_, errno));
    // The descriptor is taken out before close, so that abort() after a failed close does not
    // close it a second time.
    const int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0) return fail(errno_failure("cannot write", name_, errno));
    // With overwrite, a plain rename replaces the target atomically. Without it, rename_no_replace
    // keeps an existing file, even one created after open_output checked.
    const int err = options_.overwrite ? (::rename(temp_path_.c_str(), target_path_.c_str()) == 0 ? 0 : errno)
                                       : rename_no_replace(temp_path_, target_path_);
    if (err != 0) return fail(errno_failure("cannot write", name_, err));
    // Once renamed, the file is the target. Clearing the temporary path stops abort and the
    // destructor from unlinking it, and dropping the table entry stops a signal from removing it.
    temp_path_.clear();
    unregister_exit_cleanup(std::exchange(cleanup_slot_, -1));
    if (options_.sync) sync_folder(parent_of(target_path_));
    return {};
}

// ---- FileSystem

bool FileSystem::exists(const std::string& path) const {
    // False both when the drive has no host folder and when stat fails for any reason.
    const auto host = volumes_.to_host(path);
    struct stat st {};
    return host && ::stat(host->c_str(), &st) == 0;
}

// Anything other than a folder counts, devices and pipes included.
bool FileSystem::is_file(const std::string& path) const {
    const auto host = volumes_.to_host(path);
    struct stat st {};
    return host && ::stat(host->c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool FileSystem::is_folder(const std::string& path) const {
    const auto host = volumes_.to_host(path);
    struct stat st {};
    return host && ::stat(host->c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

FileResult<uint64_t> FileSystem::file_size(const std::string& path) const {
    const auto host = volumes_.to_host(path);
    if (!host) return offline("cannot read", path);
    struct stat st {};
    if (::stat(host->c_str(), &st) != 0) return errno_failure("cannot read", shown_name(*host), errno);
    if (S_ISDIR(st.st_mode)) return failure(FileError::is_a_folder, "cannot read", shown_name(*host));
    return static_cast<uint64_t>(st.st_size);
}

// Only whole seconds of the modification time are returned.
FileResult<std::time_t> FileSystem::modification_time(const std::string& path) const {
    const auto host = volumes_.to_host(path);
    if (!host) return offline("cannot read", path);
    struct stat st {};
    if (::stat(host->c_str(), &st) != 0) return errno_failure("cannot read", shown_name(*host), errno);
    return static_cast<std::time_t>(st.st_mtim.tv_sec);
}

FileResult<std::string> FileSystem::read_file(const std::string& path, uint64_t max_bytes) const {
    const auto host = volumes_.to_host(path);
    if (!host) return offline("cannot open", path);
    return detail::FileAccess::read_file(*host, shown_name(*host), max_bytes);
}

FileResult<InputFile> FileSystem::open_input(const std::string& path) const {
    const auto host = volumes_.to_host(path);
    if (!host) return offline("cannot open", path);
    return detail::FileAccess::open_input(*host, shown_name(*host));
}

// Device and inode after following links, so two paths naming one file, through a symbolic or a
// hard link, compare equal.
std::optional<FileIdentity> FileSystem::identity(const std::string& path) const {
    const auto host = volumes_.to_host(path);
    struct stat st {};
    if (!host || ::stat(host->c_str(), &st) != 0) return std::nullopt;
    return FileIdentity{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

// False whenever a is missing or unmapped, even if b is too, because an empty identity never
// matches.
bool FileSystem::same_file(const std::string& a, const std::string& b) const {
    const auto ia = identity(a);
    return ia && ia == identity(b);
}

// Records the identity the file has at the time of the call; a path that does not exist then is
// not protected.
void FileSystem::protect(const std::string& path) {
    if (const auto id = identity(path)) protected_.insert(*id);
}

bool FileSystem::is_protected(const std::string& path) const {
    // Skips the stat call entirely when nothing has been protected.
    if (protected_.empty()) return false;
    const auto id = identity(path);
    return id && protected_.count(*id) > 0;
}

// Returns an ok status for a path that is not protected, so callers test the result with !refused.
FileStatus FileSystem::refuse_input(const std::string& verb, const std::string& path, const std::string& host) const {
    if (!is_protected(path)) return {};
    return failure(FileError::is_an_input, verb, shown_name(host));
}

FileStatus FileSystem::write_file_atomic(const std::string& path, std::string_view bytes, WriteOptions options) const {
    const auto host = volumes_.to_host(path);
    if (!host) return offline("cannot write", path);
    if (auto refused = refuse_input("cannot write", path, *host); !refused) return refused;
    return detail::FileAccess::write_atomic(*host, shown_name(*host), bytes, options);
}

FileResult<OutputFile> FileSystem::open_output(const std::string& path, WriteOptions options) const {
    const auto host = volumes_.to_host(path);
    if (!host) return offline("cannot write", path);
    if (auto refused = refuse_input("cannot write", path, *host); !refused) return refused;
    return detail::FileAccess::open_output(*host, shown_name(*host), options);
}

// Only the target is checked against protected inputs; the source is only read.
FileStatus FileSystem::copy_file(const std::string& from, const std::string& to, const CopyProgress& progress) const {
    const auto host_from = volumes_.to_host(from);
    if (!host_from) return offline("cannot copy", from);
    const auto host_to = volumes_.to_host(to);
    if (!host_to) return offline("cannot copy to", to);
    if (auto refused = refuse_input("cannot copy to", to, *host_to); !refused) return refused;
    return detail::FileAccess::copy(*host_from, shown_name(*host_from), *host_to, shown_name(*host_to),
                                    progress);
}

FileStatus FileSystem::move_file(const std::string& from, const std::string& to) const {
    const auto host_from = volumes_.to_host(from);
    if (!host_from) return offline("cannot move", from);
    const auto host_to = volumes_.to_host(to);
    if (!host_to) return offline("cannot move to", to);
    const std::string name = shown_name(*host_from);
    // rename_no_replace comes first, so a move never overwrites; only EXDEV, a target on another
    // volume, leads to copy and unlink.
    const int err = rename_no_replace(*host_from, *host_to);
    if (err == 0) return {};
    if (err != EXDEV) {
        // Name the side that is at fault.
        if (err == EEXIST || err == ENOTDIR) return errno_failure("cannot move to", shown_name(*host_to), err);
        return errno_failure("cannot move", name, err);
    }
    struct stat st {};
    // Across volumes only files are moved; folders are refused.
    if (::stat(host_from->c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return failure(FileError::is_a_folder, "cannot move to another volume:", name);
    if (auto s = detail::FileAccess::copy(*host_from, name, *host_to, shown_name(*host_to), {}); !s) return s;
    // The copy is committed before the source is unlinked, so a failure here leaves both files in
    // place.
    if (::unlink(host_from->c_str()) != 0) return errno_failure("copied, but cannot remove", name, errno);
    return {};
}

FileStatus FileSystem::remove_file(const std::string& path) const {
    const auto host = volumes_.to_host(path);
    if (!host) return offline("cannot remove", path);
    const std::string name = shown_name(*host);
    struct stat st {};
    // lstat means a link to a folder is removed as a link, while a real folder is refused.
    if (::lstat(host->c_str(), &st) != 0) return errno_failure("cannot remove", name, errno);
    if (S_ISDIR(st.st_mode)) return failure(FileError::is_a_folder, "cannot remove", name);
    if (::unlink(host->c_str()) != 0) return errno_failure("cannot remove", name, errno);
    return {};
}

FileStatus FileSystem::remove_empty_folder(const std::string& path) const {
    const auto host = volumes_.to_host(path);
    if (!host) return offline("cannot remove", path);
    if (::rmdir(host->c_str()) != 0) return errno_failure("cannot remove", shown_name(*host), errno);
    return {};
}

FileStatus FileSystem::create_folders(const std::string& path) const {
    const auto host = volumes_.to_host(path);
    if (!host) return offline("cannot create", path);
    return detail::FileAccess::create_folders(*host, shown_name(*host));
}

// Lists entries sorted by name_less, with each folder's contents directly after its own entry when
// recursive. Names that host_name_to_model cannot convert are collected as host paths in
// unrepresentable instead.
FileResult<FolderListing> FileSystem::list_folder(const std::string& path, bool recursive) const {
    const auto host = volumes_.to_host(path);
    if (!host) return offline("cannot list", path);
    struct stat st {};
    if (::stat(host->c_str(), &st) != 0) return errno_failure("cannot list", shown_name(*host), errno);
    if (!S_ISDIR(st.st_mode)) return failure(FileError::not_a_folder, "cannot list", shown_name(*host));

    FolderListing listing;
    // Folders already entered, by device and inode, so that a link back up is not followed
    // for ever.
    std::set<std::pair<dev_t, ino_t>> entered{{st.st_dev, st.st_ino}};
    struct Found {
        FolderEntry entry;
        std::string host;
        dev_t dev;
        ino_t ino;
    };

    // Returns false only when a folder cannot be opened. For the top folder that becomes the
    // error; an unreadable subfolder is still listed, but its contents are skipped.
    auto walk = [&](auto& self, const std::string& host_folder, const std::string& model_folder) -> bool {
        DIR* dir = ::opendir(host_folder.c_str());
        if (!dir) return false;
        std::vector<Found> found;
        while (const dirent* d = ::readdir(dir)) {
            const std::string name = d->d_name;
            if (name == "." || name == "..") continue;
            const std::string child = host_folder + (host_folder == "/" ? "" : "/") + name;
            const auto model = host_name_to_model(name);
            if (!model) {
                listing.unrepresentable.push_back(child);
                continue;
            }
            struct stat cs {};
            // A link that leads nowhere is listed as the empty file it looks like.
            if (::fstatat(::dirfd(dir), d->d_name, &cs, 0) != 0 &&
                ::fstatat(::dirfd(dir), d->d_name, &cs, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            Found f;
            f.entry.name = *model;
            f.entry.path = model_join(model_folder, *model);
            // fstatat follows links, so a link to a folder counts as a folder. is_special covers
            // pipes, devices and sockets, and a dangling link, seen only through the no-follow
            // stat, is not special.
            f.entry.is_folder = S_ISDIR(cs.st_mode);
            f.entry.is_special = !S_ISDIR(cs.st_mode) && !S_ISREG(cs.st_mode) && !S_ISLNK(cs.st_mode);
            f.entry.size = f.entry.is_folder ? 0 : static_cast<uint64_t>(cs.st_size);
            f.entry.modified = static_cast<std::time_t>(cs.st_mtim.tv_sec);
            f.host = child;
            f.dev = cs.st_dev;
            f.ino = cs.st_ino;
            found.push_back(std::move(f));
        }
        ::closedir(dir);
        // Each folder's own entries are sorted before any subfolder is entered, so the listing
        // comes out depth-first in sorted order.
        std::sort(found.begin(), found.end(),
                  [](const Found& a, const Found& b) { return name_less(a.entry.name, b.entry.name); });
        for (auto& f : found) {
            // insert succeeds only the first time a device and inode are seen, so a folder reached
            // twice through a link is listed both times but entered once.
            const bool enter = recursive && f.entry.is_folder && entered.insert({f.dev, f.ino}).second;
            // The path is copied out before the entry is moved into the listing.
            const std::string child_model = f.entry.path;
            listing.entries.push_back(std::move(f.entry));
            if (enter) self(self, f.host, child_model);
        }
        return true;
    };
    // errno here is the one left by the failed opendir of the top folder.
    if (!walk(walk, *host, path)) return errno_failure("cannot list", shown_name(*host), errno);
    // The unrepresentable host paths are ordered by plain byte comparison.
    std::sort(listing.unrepresentable.begin(), listing.unrepresentable.end());
    return listing;
}

// Overwrites bytes in place inside an existing regular file, with no temporary file. The range
// must lie wholly within the current size, so the file never grows; e.g. a 100-byte file accepts 4
// bytes at offset 96 but not at offset 97.
FileStatus FileSystem::patch_file(const std::string& path, uint64_t offset, std::string_view bytes) const {
    const auto host = volumes_.to_host(path);
    if (!host) return offline("cannot write", path);
    const std::string name = shown_name(*host);
    const int fd = ::open(host->c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return errno_failure("cannot write", name, errno);
    struct stat st {};
    FileStatus result;
    if (::fstat(fd, &st) != 0) {
        result = errno_failure("cannot write", name, errno);
    } else if (!S_ISREG(st.st_mode) || offset > static_cast<uint64_t>(st.st_size) ||
               bytes.size() > static_cast<uint64_t>(st.st_size) - offset) {
        result = failure(FileError::too_large, "cannot write", name);
    } else {
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
            if (n < 0 && errno == EINTR) continue;
            // A pwrite that writes nothing is reported as EIO, so the loop cannot spin.
            if (n <= 0) {
                result = errno_failure("cannot write", name, n < 0 ? errno : EIO);
                break;
            }
            done += static_cast<size_t>(n);
        }
        // The file is fsynced whenever all bytes were written.
        if (result.ok() && ::fsync(fd) != 0) result = errno_failure("cannot write", name, errno);
    }
    // The descriptor is always closed, but a close error is reported only when nothing failed
    // before it.
    if (::close(fd) != 0 && result.ok()) result = errno_failure("cannot write", name, errno);
    return result;
}

// f_bavail counts blocks free to an unprivileged user, in units of f_frsize; e.g. 1000 blocks of
// 4096 bytes give 4,096,000 bytes.
FileResult<uint64_t> FileSystem::free_space(const std::string& path) const {
    const auto host = volumes_.to_host(path);
    if (!host) return offline("cannot measure the free space of", path);
    // The path may be a file about to be written: measure the nearest folder that exists.
    std::string probe = *host;
    struct statvfs vfs {};
    while (::statvfs(probe.c_str(), &vfs) != 0) {
        // Climbs upward only past missing parts; at "/" or on any other error it fails.
        if ((errno != ENOENT && errno != ENOTDIR) || probe == "/")
            return errno_failure("cannot measure the free space of", shown_name(*host), errno);
        probe = parent_of(probe);
    }
    return static_cast<uint64_t>(vfs.f_bavail) * static_cast<uint64_t>(vfs.f_frsize);
}

// ---- host paths

FileResult<std::string> read_file_host(const std::string& host_path, uint64_t max_bytes) {
    // These take a host path directly: no volume mapping and no protected-input check.
    return detail::FileAccess::read_file(host_path, host_text_for_display(host_path), max_bytes);
}

FileStatus write_file_atomic_host(const std::string& host_path, std::string_view bytes) {
    // Always overwrites the target and syncs.
    return detail::FileAccess::write_atomic(host_path, host_text_for_display(host_path), bytes, WriteOptions{true, true});
}

FileStatus create_folders_host(const std::string& host_path) {
    return detail::FileAccess::create_folders(host_path, host_text_for_display(host_path));
}

FileResult<InputFile> open_input_host(const std::string& host_path) {
    return detail::FileAccess::open_input(host_path, host_text_for_display(host_path));
}

FileResult<OutputFile> open_output_host(const std::string& host_path, WriteOptions options) {
    return detail::FileAccess::open_output(host_path, host_text_for_display(host_path), options);
}

}  // namespace rw
