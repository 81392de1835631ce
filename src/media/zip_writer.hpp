#pragma once
// ZIP archives (PKWARE APPNOTE 6.3) with deflate compression through zlib. The Pro Tools 5 save
// packs its session and the session's AppleDouble file into one archive for Mac OS users.
//
// Each file is compressed by a worker thread while the calling (user-interface) thread waits for
// it, letting the window process its events every 10 ms. Only one worker runs at a time, and the
// archive is touched by one thread at a time: headers, patches and the directory are written by
// the caller before and after each worker.
//
//   TZip zip(session, "D:\\Sessions\\reel3.zip", 1 << 20, "D:\\Sessions\\");
//   zip.add_file("D:\\Sessions\\reel3.pt5");
//   zip.add_file("D:\\Sessions\\._reel3.pt5");
//   zip.close();      // the directory; without it the partial archive is removed
//
// Failures raise EZipError; the program's general error handler reports them.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "platform/file_ops.hpp"

namespace rw {

struct Session;

// Result codes of the workers; the operation is ORed in (zip_operation for the ZIP writer).
enum CopyResult : int {
    copy_ok = 0,
    copy_create_error = 1,
    copy_open_error = 2,
    copy_close_error = 3,
    copy_read_error = 4,
    copy_write_error = 5,
    copy_attribute_error = 6,
    copy_low_disk_space = 7,
    copy_bad_gzip_header = 8,
    copy_corrupt_file = 9,
    copy_terminated = 20,
};
inline constexpr int copy_operation = 0x1000;
inline constexpr int zip_operation = 0x4000;

// "Write file error (Zip)" for 0x4005: the code's text and its operation's suffix.
std::string copy_error_text(int code);

// A ZIP error: the message and the code (with zip_operation).
class EZipError : public std::runtime_error {
public:
    EZipError(const std::string& message, int code) : std::runtime_error(message), code_(code) {}
    int code() const { return code_; }

private:
    int code_;
};

// What the central directory needs of one stored entry.
struct TPkHeader {
    uint32_t dos_date_time = 0;      // date in the high word, time in the low word
    uint32_t crc32 = 0;
    uint16_t flags = 0;
    uint16_t method = 0;
    uint16_t external_attributes = 0;
    uint64_t uncompressed_size = 0;
    uint64_t compressed_size = 0;
    uint64_t local_header_offset = 0;
    bool needs_zip64 = false;        // one of the three sizes above is 2^32 - 1 or more
};

// A worker that reads a file block by block into a destination, counting the bytes and their
// CRC-32. This one copies them as they are; TZipThread deflates them.
class TCopyThread {
public:
    TCopyThread(InputFile source, OutputFile& destination, size_t buffer_size);
    virtual ~TCopyThread();
    TCopyThread(const TCopyThread&) = delete;
    TCopyThread& operator=(const TCopyThread&) = delete;

    void start();
    // Waits until the worker is done: the host processes events and the caller sleeps 10 ms
    // between looks. A break request asks the worker to stop (result copy_terminated).
    void wait(Session& session);
    // Asks the worker to stop after the block it is on.
    void terminate() { terminate_ = true; }

    // After wait(): the result with the operation ORed in (0 = success) and the counts.
    int result() const { return result_; }
    uint32_t crc32() const { return crc_; }
    uint64_t bytes_read() const { return bytes_read_; }
    uint64_t bytes_written() const { return bytes_written_; }

protected:
    virtual int operation() const { return copy_operation; }
    // The work of the thread; returns a CopyResult.
    virtual int execute();
    // Reads the next block into buffer_, counting it; false on a read error.
    bool read_block(size_t& got);
    // Appends bytes to the destination, counting them; the CopyResult of a failure.
    int write(const char* data, size_t n);
    bool terminated() const { return terminate_; }

    InputFile source_;
    OutputFile& destination_;
    std::vector<char> buffer_;

private:
    void run();

    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable done_signal_;
    std::atomic<bool> done_{false};
    std::atomic<bool> terminate_{false};
    uint32_t crc_ = 0;
    uint64_t bytes_read_ = 0;
    uint64_t bytes_written_ = 0;
    int result_ = 0;
};

// The ZIP writer's worker: raw deflate (no zlib header, 15-bit window, memory level 8, default
// level and strategy) into the archive.
class TZipThread : public TCopyThread {
public:
    using TCopyThread::TCopyThread;

protected:
    int operation() const override { return zip_operation; }
    int execute() override;
};

// An entry name from a model path as Windows-1252 bytes (model_to_list_text): '\' becomes '/',
// and each byte 0x80-0xFF is translated from Windows code page 1252 to DOS code page 437 (letters
// 437 lacks become their plain letter, other characters a space).
std::string zip_entry_name(std::string_view cp1252_name);

class TZip {
public:
    // Creates the archive (a model path; never over an existing file). `base_folder`: entry
    // names are paths relative to it. Raises "Error creating " + archive path.
    TZip(Session& session, const std::string& archive_path, size_t buffer_size, const std::string& base_folder);
    // Finishes the archive as close() does (errors then go unreported); after a failure, or while
    // an exception leaves the scope, the partial archive is removed instead.
    ~TZip();
    TZip(const TZip&) = delete;
    TZip& operator=(const TZip&) = delete;

    // Appends one file; a file that does not exist is skipped. Raises the worker's error text.
    void add_file(const std::string& path);
    // Writes the central directory and the end records and gives the archive its name. Raises
    // "Error writing " + archive path.
    void close();

    const std::vector<std::pair<std::string, TPkHeader>>& entries() const { return entries_; }
    bool write_failed() const { return write_failed_; }

private:
    [[noreturn]] void fail(int code);
    void fail_writing();

    Session& session_;
    std::string archive_path_;
    std::string base_folder_;
    size_t buffer_size_;
    OutputFile out_;
    std::vector<std::pair<std::string, TPkHeader>> entries_;
    bool write_failed_ = false;
    bool failed_ = false;
    bool closed_ = false;
    int exceptions_at_start_ = std::uncaught_exceptions();
};

}  // namespace rw
