/*
 * Writes ZIP archives with deflate. For each file, TZip writes a local header with placeholder CRC
 * and sizes, then runs a TZipThread worker that deflates the file into the archive while the
 * caller keeps the window's events going. It then patches the header in place and keeps a
 * TPkHeader for the entry. close() builds the central directory and end records from those kept
 * headers, switching to ZIP64 forms where values outgrow 32 bits, and then commits the file.
 * TCopyThread supplies the block reading, CRC-32 and byte counting that both workers share.
 * Failures carry a CopyResult ORed with operation bits, which copy_error_text turns into a
 * message.
 */
#include "media/zip_writer.hpp"

#include <zlib.h>

#include <chrono>
#include <ctime>
#include <exception>

#include "media/export_support.hpp"
#include "model/byte_writer.hpp"
#include "model/session.hpp"
#include "platform/model_path.hpp"
#include "platform/model_text.hpp"

namespace rw {
namespace {

// Record signatures of the ZIP format, written little-endian by put_le at the start of each
// record.
constexpr uint32_t local_header_signature = 0x04034B50;
constexpr uint32_t central_header_signature = 0x02014B50;
constexpr uint32_t end_signature = 0x06054B50;
constexpr uint32_t zip64_end_signature = 0x06064B50;
constexpr uint32_t zip64_locator_signature = 0x07064B50;
constexpr uint16_t zip64_extra_id = 0x0001;
// Bits 1-2 of the general-purpose flags give a deflate entry's compression option; this value is
// written into every entry.
constexpr uint16_t flags_maximum_compression = 2;
constexpr uint16_t method_deflate = 8;
constexpr uint16_t version_plain = 20;
constexpr uint16_t version_zip64 = 45;
// Above this an entry's local header gets the ZIP64 extra field: deflate may add a little to
// data that does not compress, and the sizes are only known once the data is written.
constexpr uint64_t zip64_entry_threshold = 0xFF000000u;
// A 32-bit field holding this value says "see the ZIP64 record", so it is a ZIP64 value itself.
constexpr uint64_t max32 = 0xFFFFFFFFu;
// The DOS archive attribute is the only external attribute set, so no Unix mode bits are stored.
constexpr uint16_t attribute_archive = 0x20;

// Windows-1252 bytes 0x80-0xFF in DOS code page 437.
constexpr unsigned char cp437_of_cp1252[128] = {
    0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20,  // 80
    0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20,  // 90
    0x20, 0xAD, 0x9B, 0x9C, 0x20, 0x9D, 0xB3, 0x15, 0x20, 0x20, 0x20, 0xAE, 0xAA, 0xC4, 0x20, 0x20,  // A0
    0xF8, 0xF1, 0xFD, 0xFC, 0x20, 0xE6, 0xE3, 0x20, 0x20, 0x20, 0x20, 0xAF, 0xAC, 0xAB, 0x20, 0xA8,  // B0
    0x41, 0x41, 0x41, 0x41, 0x8E, 0x8F, 0x92, 0x80, 0x45, 0x90, 0x45, 0x45, 0x49, 0x49, 0x49, 0x49,  // C0
    0x44, 0xA5, 0x4F, 0x4F, 0x4F, 0x4F, 0x99, 0x20, 0x20, 0x55, 0x55, 0x55, 0x9A, 0x59, 0x20, 0xE1,  // D0
    0x85, 0x61, 0x83, 0x61, 0x84, 0x86, 0x91, 0x87, 0x8A, 0x82, 0x88, 0x89, 0x8D, 0xA1, 0x8C, 0x8B,  // E0
    0x20, 0xA4, 0x95, 0xA2, 0x93, 0x6F, 0x94, 0xF6, 0x20, 0x97, 0xA3, 0x96, 0x81, 0x79, 0x20, 0x98,  // F0
};

// Last-write time in local time as DOS date (high word) and time (low word); 0xFFFFFFFF when the
// time cannot be had or lies outside 1980-2107.
uint32_t dos_date_time(Session& session, const std::string& path) {
    const auto modified = session.files.modification_time(path);
    // An unknown modification time yields the all-ones value rather than a made-up date.
    if (!modified) return 0xFFFFFFFFu;
    std::tm t{};
    const std::time_t seconds = *modified;
    if (!localtime_r(&seconds, &t)) return 0xFFFFFFFFu;
    const int year = t.tm_year + 1900;
    // DOS dates keep the year as a 7-bit offset from 1980, so only 1980 through 2107 fit.
    if (year < 1980 || year > 2107) return 0xFFFFFFFFu;
    // Bits are day 0-4, month 5-8 and year offset 9-15; the time uses two-second units, so 59
    // seconds is stored as 29.
    const uint32_t date = static_cast<uint32_t>((year - 1980) << 9 | (t.tm_mon + 1) << 5 | t.tm_mday);
    const uint32_t time = static_cast<uint32_t>(t.tm_hour << 11 | t.tm_min << 5 | t.tm_sec / 2);
    return date << 16 | time;
}

}  // namespace

std::string copy_error_text(int code) {
    std::string text;
    // The low 12 bits pick the failure and the high 4 bits the operation; for example, 0x1014
    // gives "Terminated by user (Copy)".
    switch (code & 0x0FFF) {
        case copy_create_error: text = "Create file error"; break;
        case copy_open_error: text = "Open file error"; break;
        case copy_close_error: text = "Close file error"; break;
        case copy_read_error: text = "Read file error"; break;
        case copy_write_error: text = "Write file error"; break;
        case copy_attribute_error: text = "Set file attr. error"; break;
        case copy_low_disk_space: text = "Low disk space"; break;
        case copy_bad_gzip_header: text = "Illegal GZip header"; break;
        case copy_corrupt_file: text = "Corrupt file"; break;
        case copy_terminated: text = "Terminated by user"; break;
        default: text = "Unknown error"; break;
    }
    switch (code & 0xF000) {
        case 0x1000: text += " (Copy)"; break;
        case 0x2000: text += " (GZip)"; break;
        case 0x3000: text += " (GUnzip)"; break;
        case 0x4000: text += " (Zip)"; break;
        case 0x5000: text += " (Encrypt)"; break;
        case 0x6000: text += " (Decrypt)"; break;
        default: break;
    }
    return text;
}

std::string zip_entry_name(std::string_view cp1252_name) {
    std::string name;
    name.reserve(cp1252_name.size());
    // The result is one byte per input byte, so its length always equals the input's length.
    for (char c : cp1252_name) {
        const auto b = static_cast<unsigned char>(c);
        if (c == '\\') name += '/';
        else if (b >= 0x80) name += static_cast<char>(cp437_of_cp1252[b - 0x80]);
        else name += c;
    }
    return name;
}

// ---- workers

TCopyThread::TCopyThread(InputFile source, OutputFile& destination, size_t buffer_size)
    : source_(std::move(source)), destination_(destination), buffer_(std::max<size_t>(buffer_size, 1)) {}

TCopyThread::~TCopyThread() {
    // Asks a still-running worker to stop before joining, so destroying the object never waits for
    // a whole file to finish.
    terminate_ = true;
    if (thread_.joinable()) thread_.join();
}

void TCopyThread::start() { thread_ = std::thread([this] { run(); }); }

void TCopyThread::run() {
    const int code = execute();
    // A failure gets the worker's operation bits, so 0 means success and anything else is already
    // a full error code for fail().
    result_ = code == copy_ok ? 0 : code | operation();
    // done_ is set under the mutex, so the waiter's predicate check and its sleep cannot miss the
    // notification.
    std::lock_guard lock(mutex_);
    done_ = true;
    done_signal_.notify_all();
}

void TCopyThread::wait(Session& session) {
    // The host's events are processed between short waits, so the window stays responsive and a
    // break request can reach the worker.
    while (!done_) {
        session.host.process_events();
        if (session.break_requested) terminate();
        std::unique_lock lock(mutex_);
        done_signal_.wait_for(lock, std::chrono::milliseconds(10), [this] { return done_.load(); });
    }
    // After done_ is set, run() has nothing left but to return, so this join is short.
    if (thread_.joinable()) thread_.join();
}

bool TCopyThread::read_block(size_t& got) {
    auto r = source_.read(buffer_.data(), buffer_.size());
    if (!r) return false;
    got = *r;
    // The CRC runs over every byte read, starting from 0, which is zlib's initial value for crc32.
    crc_ = static_cast<uint32_t>(::crc32_z(crc_, reinterpret_cast<const Bytef*>(buffer_.data()), got));
    bytes_read_ += got;
    return true;
}

int TCopyThread::write(const char* data, size_t n) {
    const FileStatus s = destination_.write(data, n);
    // A full disk is told apart from other write failures so the message can say "Low disk space".
    if (!s.ok()) return s.code == FileError::no_space ? copy_low_disk_space : copy_write_error;
    bytes_written_ += n;
    return copy_ok;
}

int TCopyThread::execute() {
    for (;;) {
        size_t got = 0;
        if (!read_block(got)) return copy_read_error;
        if (int code = write(buffer_.data(), got); code != copy_ok) return code;
        // A short block ends the copy; a file whose size is an exact multiple of the buffer ends
        // with a zero-byte read.
        if (got < buffer_.size()) break;
        // Termination is checked only between full blocks, so a copy whose last block has been
        // read always completes.
        if (terminated()) return copy_terminated;
    }
    // Comparing the bytes read with the size known at opening catches a file that read short or
    // changed.
    return bytes_read() == source_.size() ? copy_ok : copy_read_error;
}

int TZipThread::execute() {
    z_stream z{};
    // A negative window size asks for raw deflate with no zlib header or trailer, which is the
    // form ZIP stores.
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return copy_write_error;
    // The output buffer is half the input buffer but at least 64 KiB; the loop below drains it as
    // often as needed.
    std::vector<char> out(std::max<size_t>(buffer_.size() / 2, 64 * 1024));
    int code = copy_ok;
    for (bool last = false; !last && code == copy_ok;) {
        size_t got = 0;
        if (!read_block(got)) {
            code = copy_read_error;
            break;
        }
        // A block shorter than the buffer is the end of the file.
        last = got < buffer_.size();
        z.next_in = reinterpret_cast<Bytef*>(buffer_.data());
        z.avail_in = static_cast<uInt>(got);
        const int flush = last ? Z_FINISH : Z_NO_FLUSH;
        int status = Z_OK;
        do {
            z.next_out = reinterpret_cast<Bytef*>(out.data());
            z.avail_out = static_cast<uInt>(out.size());
            status = deflate(&z, flush);
            if (status == Z_STREAM_ERROR) {
                code = copy_write_error;
                break;
            }
            const size_t have = out.size() - z.avail_out;
            if (have > 0) code = write(out.data(), have);
        } while (code == copy_ok && (z.avail_out == 0 || (flush == Z_FINISH && status != Z_STREAM_END)));
        // Like the plain copy, only a full, non-final block can be cut short by a break request.
        if (!last && code == copy_ok && terminated()) code = copy_terminated;
    }
    // deflateEnd runs on every path after a successful init, including errors and termination.
    deflateEnd(&z);
    // Read errors and a short read both come back as copy_read_error.
    if (code == copy_ok && bytes_read() != source_.size()) code = copy_read_error;
    return code;
}

// ---- the archive

TZip::TZip(Session& session, const std::string& archive_path, size_t buffer_size, const std::string& base_folder)
    : session_(session), archive_path_(archive_path), base_folder_(base_folder), buffer_size_(buffer_size) {
    auto created = session.files.open_output(archive_path, WriteOptions{false, true});
    // If creation fails, no archive object exists, so the destructor never runs for it.
    if (!created) throw EZipError("Error creating " + archive_path, zip_operation | copy_create_error);
    out_ = std::move(*created);
    // The trailing separator makes the prefix strip in add_file leave no leading '\'; for example,
    // base C:\S and file C:\S\a.pt5 give the name a.pt5.
    if (!base_folder_.empty() && !is_model_separator(base_folder_.back())) base_folder_ += '\\';
}

TZip::~TZip() {
    // Going out of scope normally finishes the archive, as close() does; while an error is on its
    // way up, or after one, the partial archive is removed.
    if (!closed_ && !failed_ && std::uncaught_exceptions() == exceptions_at_start_) {
        try {
            close();
        } catch (const EZipError&) {
        }
    }
    // Any path that did not reach a finished close(), including a close() that threw, drops the
    // partial output.
    if (!closed_) out_.abort();
}

void TZip::fail(int code) {
    failed_ = true;
    // write_failed_ is set only for write-side failures (write error or full disk), so callers can
    // tell these from read or open failures of a source.
    const int low = code & 0x0FFF;
    if (low == copy_write_error || low == copy_low_disk_space) write_failed_ = true;
    throw EZipError(copy_error_text(code), code);
}

void TZip::add_file(const std::string& path) {
    if (!session_.files.is_file(path)) return;
    const auto size = session_.files.file_size(path);
    // An empty size result (size unknown) skips the file like a missing one; nothing is written
    // for it.
    if (!size) return;

    std::string relative = path;
    // The prefix is compared ignoring case; a path outside the base folder, or equal to it, keeps
    // only its file name.
    if (path.size() > base_folder_.size() && equal_ignoring_case(std::string_view(path).substr(0, base_folder_.size()), base_folder_))
        relative = path.substr(base_folder_.size());
    else
        relative = model_file_name(path);
    int64_t lost = 0;  // a character the archive's code page lacks is named with '_'
    std::string name = zip_entry_name(model_to_list_text(relative, lost));
    // The name's length field holds 16 bits; the central directory keeps at most 255 characters,
    // and the local header must name the entry alike.
    if (name.size() > 255) name.resize(255);

    TPkHeader h;
    h.dos_date_time = dos_date_time(session_, path);
    h.flags = flags_maximum_compression;
    h.method = method_deflate;
    h.external_attributes = attribute_archive;
    h.uncompressed_size = *size;
    // The entry starts at the archive's current end; close() later points the central directory
    // here.
    h.local_header_offset = out_.size();
    // The decision must be made before the data exists, from the size at this moment, because the
    // extra field cannot be inserted afterward.
    const bool zip64_local = *size > zip64_entry_threshold;

    std::string local;
    put_le(local, local_header_signature, 4);
    put_le(local, zip64_local ? version_zip64 : version_plain, 2);
    put_le(local, h.flags, 2);
    put_le(local, h.method, 2);
    put_le(local, h.dos_date_time, 4);
    // CRC and sizes are unknown until the worker finishes; these zeros, or the all-ones ZIP64
    // markers, are patched below.
    put_le(local, 0, 4);
    put_le(local, zip64_local ? max32 : 0, 4);
    put_le(local, zip64_local ? max32 : 0, 4);
    put_le(local, name.size(), 2);
    // The ZIP64 extra is 20 bytes: a 2-byte ID, a 2-byte length of 16, and room for two 8-byte
    // sizes.
    put_le(local, zip64_local ? 20 : 0, 2);
    local += name;
    if (zip64_local) {
        put_le(local, zip64_extra_id, 2);
        put_le(local, 16, 2);
        local.append(16, '\0');
    }
    if (!out_.write(local).ok()) fail(zip_operation | copy_write_error);

    auto source = session_.files.open_input(path);
    if (!source) fail(zip_operation | copy_open_error);
    TZipThread worker(std::move(*source), out_, buffer_size_);
    worker.start();
    worker.wait(session_);
    // result() already carries zip_operation, so fail() receives a complete code and message.
    if (worker.result() != 0) fail(worker.result());

    h.crc32 = worker.crc32();
    h.compressed_size = worker.bytes_written();
    h.uncompressed_size = worker.bytes_read();
    // The central directory uses this to pick the version; its 32-bit fields saturate
    // independently in close().
    h.needs_zip64 = h.uncompressed_size >= max32 || h.compressed_size >= max32 || h.local_header_offset >= max32;
    // A plain local header cannot hold a compressed size this large, so the entry is refused
    // rather than written wrong.
    if (!zip64_local && h.compressed_size >= max32) fail(zip_operation | copy_write_error);

    std::string patch;
    put_le(patch, h.crc32, 4);
    // The CRC sits 14 bytes into the local header, after the signature, version, flags, method and
    // date-time.
    bool ok = out_.write_at(h.local_header_offset + 14, patch.data(), 4).ok();
    patch.clear();
    if (zip64_local) {
        put_le(patch, h.uncompressed_size, 8);
        put_le(patch, h.compressed_size, 8);
        // The 8-byte uncompressed then compressed sizes follow the name and the extra field's
        // 4-byte ID and length.
        ok = ok && out_.write_at(h.local_header_offset + 30 + name.size() + 4, patch.data(), 16).ok();
    } else {
        put_le(patch, h.compressed_size, 4);
        put_le(patch, h.uncompressed_size, 4);
        // The compressed size is at offset 18 and the uncompressed size at offset 22, each 4
        // bytes.
        ok = ok && out_.write_at(h.local_header_offset + 18, patch.data(), 8).ok();
    }
    if (!ok) fail(zip_operation | copy_write_error);
    // Only entries whose local header is fully patched reach the directory list.
    entries_.emplace_back(std::move(name), h);
}

void TZip::fail_writing() {
    failed_ = true;
    write_failed_ = true;
    // Aborting here and setting closed_ stops the destructor from trying close() again on a broken
    // archive.
    out_.abort();
    closed_ = true;
    throw EZipError("Error writing " + archive_path_, zip_operation | copy_write_error);
}

void TZip::close() {
    // A second call does nothing, so both an explicit close() and the destructor are fine.
    if (closed_) return;
    const uint64_t directory_offset = out_.size();
    std::string record;
    for (const auto& [name, h] : entries_) {
        record.clear();
        std::string extra;
        // Each value at or above 2^32-1 is stored as all ones, and its 8-byte form goes into the
        // extra field. The order of calls below (uncompressed, compressed, offset) is the order
        // ZIP64 requires.
        const auto field32 = [&extra](uint64_t v) -> uint64_t {
            if (v < max32) return v;
            put_le(extra, v, 8);
            return max32;
        };
        const uint64_t uncompressed = field32(h.uncompressed_size);
        const uint64_t compressed = field32(h.compressed_size);
        const uint64_t offset = field32(h.local_header_offset);
        if (!extra.empty()) {
            std::string head;
            put_le(head, zip64_extra_id, 2);
            put_le(head, extra.size(), 2);
            extra = head + extra;
        }
        // The same version is written as both "made by" and "needed to extract".
        const uint16_t version = h.needs_zip64 ? version_zip64 : version_plain;
        put_le(record, central_header_signature, 4);
        put_le(record, version, 2);
        put_le(record, version, 2);
        put_le(record, h.flags, 2);
        put_le(record, h.method, 2);
        put_le(record, h.dos_date_time, 4);
        put_le(record, h.crc32, 4);
        put_le(record, compressed, 4);
        put_le(record, uncompressed, 4);
        put_le(record, name.size(), 2);
        put_le(record, extra.size(), 2);
        put_le(record, 0, 2);  // comment
        put_le(record, 0, 2);  // disk
        put_le(record, 0, 2);  // internal attributes
        put_le(record, h.external_attributes, 4);
        put_le(record, offset, 4);
        record += name;
        record += extra;
        if (!out_.write(record).ok()) fail_writing();
    }
    const uint64_t directory_size = out_.size() - directory_offset;
    const uint64_t count = entries_.size();

    std::string end;
    // The ZIP64 end record and its locator are needed when the directory ends beyond 32-bit range
    // or the entry count fills 16 bits.
    if (directory_offset + directory_size >= max32 || count >= 0xFFFF) {
        const uint64_t zip64_end_offset = out_.size();
        put_le(end, zip64_end_signature, 4);
        // This size counts the ZIP64 end record's bytes after its own size field.
        put_le(end, 44, 8);
        put_le(end, version_zip64, 2);
        put_le(end, version_zip64, 2);
        put_le(end, 0, 4);
        put_le(end, 0, 4);
        put_le(end, count, 8);
        put_le(end, count, 8);
        put_le(end, directory_size, 8);
        put_le(end, directory_offset, 8);
        put_le(end, zip64_locator_signature, 4);
        put_le(end, 0, 4);
        put_le(end, zip64_end_offset, 8);
        // The locator's total disk count is 1; the archive is a single file.
        put_le(end, 1, 4);
        put_le(end, end_signature, 4);
        put_le(end, 0, 2);
        put_le(end, 0, 2);
        put_le(end, count >= 0xFFFF ? 0xFFFF : count, 2);
        put_le(end, count >= 0xFFFF ? 0xFFFF : count, 2);
        put_le(end, directory_size >= max32 ? max32 : directory_size, 4);
        // The classic record's directory offset always points to the ZIP64 record in this branch;
        // readers take the real value from there.
        put_le(end, max32, 4);
        put_le(end, 0, 2);
    } else {
        put_le(end, end_signature, 4);
        put_le(end, 0, 2);
        put_le(end, 0, 2);
        put_le(end, count, 2);
        put_le(end, count, 2);
        put_le(end, directory_size, 4);
        put_le(end, directory_offset, 4);
        put_le(end, 0, 2);
    }
    if (!out_.write(end).ok()) fail_writing();
    // Only a successful commit makes the archive final; until then a failure leaves nothing
    // behind.
    if (!out_.commit().ok()) fail_writing();
    closed_ = true;
}

}  // namespace rw
