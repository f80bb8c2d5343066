/*
 * Implements a dBase III table file: creating one, reading its header and fixed-width rows,
 * editing fields through Browse, Append and Edit modes, and walking the rows in file order or by
 * an in-memory index tag. Writes are buffered. Appended rows collect in pending_ and are written
 * in blocks of about 64 KiB. Edits to existing rows are kept as byte runs in changes_ and written
 * once about 1 MiB waits. The row count reaches the header at Flush. ReadRecord lays both buffers
 * over the file, so reads see unwritten rows. Tag keys are built from the rows in one pass when a
 * tag is first needed, then kept current by Post.
 */
#include "platform/dbf/Table.h"

#include "platform/dbf/IndexFile.h"
#include "platform/text/Ascii.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/sys/Sys.h"
#include "platform/sys/Utf8Path.h"

namespace dbf {
namespace {

constexpr std::uint32_t kFieldDescSize = 32;
constexpr unsigned char kVersion = 0x03;
constexpr char kHeaderEnd = 0x0D;
constexpr char kEofMark = 0x1A;

// Field values are padded with blanks (and NULs in files of other writers).
constexpr std::string_view kPadding{" \0", 2};

// Longest prefix of at most maxBytes bytes that does not end inside a UTF-8 character.
std::size_t Utf8Cut(std::string_view s, std::size_t maxBytes) {
    if (s.size() <= maxBytes)
        return s.size();
    std::size_t n = maxBytes;
    // Step back over continuation bytes to the lead byte, then drop that character
    // unless it ends exactly at the limit.
    std::size_t lead = n;
    // Example: with maxBytes 3 and a text whose bytes 2 to 4 form one three-byte character, s[3]
    // is a continuation byte, so lead steps back to 2 and the cut is 2 bytes, dropping the
    // character whole.
    while (lead > 0 && (static_cast<unsigned char>(s[lead]) & 0xC0) == 0x80)
        --lead;
    // s[maxBytes] starts a character or is ASCII, so cutting exactly there splits nothing.
    if (lead == n)
        return n;
    return lead;
}

// Header integers are stored little-endian.
void PutLe16(unsigned char* p, std::uint32_t v) {
    p[0] = static_cast<unsigned char>(v & 0xFF);
    p[1] = static_cast<unsigned char>((v >> 8) & 0xFF);
}
void PutLe32(unsigned char* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>((v >> (8 * i)) & 0xFF);
}
std::uint32_t GetLe16(const unsigned char* p) { return p[0] | (static_cast<std::uint32_t>(p[1]) << 8); }
std::uint32_t GetLe32(const unsigned char* p) {
    return p[0] | (static_cast<std::uint32_t>(p[1]) << 8) | (static_cast<std::uint32_t>(p[2]) << 16) |
           (static_cast<std::uint32_t>(p[3]) << 24);
}

// The three bytes are the years since 1900 kept to one byte (2024 gives 124), the month from 1 to
// 12, and the day.
void StampDate(unsigned char* p) {
    const std::time_t now = std::time(nullptr);
    const std::tm tm = sys::LocalTime(now);
    p[0] = static_cast<unsigned char>(tm.tm_year % 256);
    p[1] = static_cast<unsigned char>(tm.tm_mon + 1);
    p[2] = static_cast<unsigned char>(tm.tm_mday);
}

// Repeats the positioned write until every byte is out, since one call may write fewer; a zero or
// negative result stops with false.
bool FullPwrite(int fd, const void* data, std::size_t size, std::int64_t at) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const std::int64_t n = sys::WriteAt(fd, p, size, at);
        if (n <= 0)
            return false;
        p += n;
        size -= static_cast<std::size_t>(n);
        at += n;
    }
    return true;
}

// Returns the bytes read, fewer than size when the file ends early or a read fails; callers
// compare the result with size.
std::size_t FullPread(int fd, void* data, std::size_t size, std::int64_t at) {
    char* p = static_cast<char*>(data);
    std::size_t got = 0;
    while (got < size) {
        const std::int64_t n = sys::ReadAt(fd, p + got, size - got, at + static_cast<std::int64_t>(got));
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    return got;
}

// Text without its trailing blanks: keys are kept so (see TagKeys).
std::string_view TrimBlanks(std::string_view k) {
    std::size_t e = k.size();
    while (e > 0 && k[e - 1] == ' ')
        --e;
    return k.substr(0, e);
}

// The key of a number: 8 bytes whose byte order is the numeric order, trimmed as any key.
std::string_view NumericKey(double v, std::string& out) {
    if (v == 0)
        v = 0;  // one key for +0 and -0
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    // Negative numbers have all bits inverted and the others only the sign bit set, so unsigned
    // big-endian order matches numeric order: 1.0 (0x3FF0...) becomes 0xBFF0..., and -1.0
    // (0xBFF0...) becomes 0x400F..., which sorts first.
    bits = (bits & 0x8000000000000000ULL) ? ~bits : bits | 0x8000000000000000ULL;
    out.resize(8);
    for (int i = 0; i < 8; ++i)
        out[static_cast<std::size_t>(i)] = static_cast<char>((bits >> (56 - 8 * i)) & 0xFF);
    // Trailing 0x20 bytes are dropped as for text keys, so the key may be shorter than 8 bytes.
    out.resize(TrimBlanks(out).size());
    return out;
}

// One field of a key of several fields: its length byte and its text without trailing blanks.
void AppendField(std::string& key, std::string_view field) {
    field = TrimBlanks(field);
    // Example: a 4-byte field holding "AB  " adds the byte 2 and then "AB".
    key += static_cast<char>(field.size());  // fields are at most 254 bytes wide
    key.append(field);
}

// A blank or padding-only field counts as zero. std::from_chars takes no leading plus, so it is
// skipped here. Trailing text, overflow, infinity or NaN make the result false.
bool ParseNumber(std::string_view text, double& out) {
    const std::string t = ascii::Trim(text, kPadding);
    if (t.empty()) {
        out = 0;
        return true;
    }
    const char* b = t.data();
    const char* e = b + t.size();
    if (*b == '+')
        ++b;
    const auto r = std::from_chars(b, e, out);
    return r.ec == std::errc() && r.ptr == e && std::isfinite(out);
}

}  // namespace

// Writes an empty table: the 32-byte header, one 32-byte descriptor per field, the 0x0D end byte
// and the end-of-file mark. It accepts only text (C) and numeric (N) fields of 1 to 254 bytes,
// with names of 1 to 10 characters.
void CreateTable(const std::string& path, const std::vector<FieldDef>& fields) {
    if (fields.empty() || fields.size() > 255)
        throw Error("dBase table " + path + ": a table needs 1 to 255 fields");
    // Each row starts with one byte for its deletion mark.
    std::uint32_t recLen = 1;
    for (const FieldDef& f : fields) {
        if (f.name.empty() || f.name.size() > 10 || f.length < 1 || f.length > 254 || (f.type != 'C' && f.type != 'N'))
            throw Error("dBase table " + path + ": bad field definition \"" + f.name + "\"");
        recLen += static_cast<std::uint32_t>(f.length);
    }
    // Example: two fields give 32 * 3 + 1 = 97 bytes, with the end byte at offset 96 and the
    // end-of-file mark at 97.
    const std::uint32_t headerLen = kFieldDescSize * static_cast<std::uint32_t>(fields.size() + 1) + 1;
    std::string out(headerLen + 1, '\0');
    auto* h = reinterpret_cast<unsigned char*>(out.data());
    h[0] = kVersion;
    StampDate(h + 1);
    PutLe32(h + 4, 0);
    PutLe16(h + 8, headerLen);
    PutLe16(h + 10, recLen);
    h[29] = kLanguageUtf8;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        unsigned char* d = h + kFieldDescSize * (i + 1);
        const std::string name = ascii::Upper(fields[i].name);
        // The name is left-aligned in bytes 0 to 10. Since at most 10 characters are allowed, the
        // zeroed rest always ends it.
        std::memcpy(d, name.data(), name.size());
        d[11] = static_cast<unsigned char>(fields[i].type);
        d[16] = static_cast<unsigned char>(fields[i].length);
        d[17] = static_cast<unsigned char>(fields[i].decimals);
    }
    out[headerLen - 1] = kHeaderEnd;
    out[headerLen] = kEofMark;
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(out.data(), static_cast<std::streamsize>(out.size()));
    if (!f)
        throw Error("dBase table " + path + ": cannot be written");
}

Table::Table(std::string path) : path_(std::move(path)) {}

// Close may throw after it has released the file, and a destructor must not let that escape.
Table::~Table() {
    try {
        Close();
    } catch (const Error&) {
        // nothing left to report to
    }
}

std::string Table::TableName() const { return sys::Utf8FromPath(sys::PathFromUtf8(path_).filename()); }

// The result always ends with a slash, so a file name can be appended directly.
std::string Table::DatabaseFolder() const {
    std::string d = sys::Utf8FromPath(sys::PathFromUtf8(path_).parent_path());
    if (d.empty())
        return "./";  // a bare file name lies in the current folder, not in "/"
    if (d.back() != '/')
        d += '/';
    return d;
}

std::string Table::Err(const std::string& what) const { return "dBase table " + path_ + ": " + what; }

void Table::Fail(const std::string& what) const { throw Error(Err(what)); }

void Table::RequireOpen(const char* what) const {
    if (fd_ < 0)
        Fail(std::string(what) + " on a closed table");
}

// Opening an open table does nothing. The lock is taken according to exclusive_; when it cannot be
// had, the descriptor is closed before the error.
void Table::Open() {
    if (fd_ >= 0)
        return;
    const int fd = sys::OpenReadWrite(path_);
    if (fd < 0)
        Fail(std::string("cannot be opened (") + std::strerror(errno) + ")");
    if (!sys::LockFile(fd, exclusive_, false)) {
        sys::CloseFile(fd);
        Fail("is in use (opened exclusively, or opened elsewhere while exclusive access is asked)");
    }
    fd_ = fd;
    // The date of opening becomes the last-change date that WriteCount puts in the header.
    StampDate(stamp_);
    try {
        ReadHeader();
        for (const std::string& file : indexFiles_)
            LoadIndexFile(file);
        // The active tag is kept by name across Close and Open and matched again without regard to
        // case. When no loaded tag has that name, the table opens with no active tag.
        const std::string keep = activeName_;
        activeName_.clear();
        for (auto& t : tags_)
            if (ascii::Upper(t->name) == ascii::Upper(keep)) {
                active_ = t.get();
                activeName_ = t->name;
            }
    } catch (...) {
        // Close releases the lock and the descriptor, so a failed open leaves the table closed.
        Close();
        throw;
    }
    mode_ = Mode::Browse;
    First();
}

void Table::Flush() {
    if (fd_ >= 0) {
        WriteAppended();
        WriteChanges();
    }
    // The row count is written last, after the rows it counts are in the file.
    if (fd_ >= 0 && countDirty_) {
        WriteCount();
        countDirty_ = false;
    }
}

// A flush failure is held until the file is unlocked and closed and all row state is reset, then
// rethrown. activeName_ and indexFiles_ are kept, so that Open restores them.
void Table::Close() {
    std::string failure;
    if (fd_ >= 0) {
        try {
            Flush();
        } catch (const Error& e) {
            failure = e.what();
        }
        sys::UnlockFile(fd_);
        sys::CloseFile(fd_);
    }
    countDirty_ = false;
    fd_ = -1;
    pending_.clear();
    changes_.clear();
    changeBytes_ = 0;
    tags_.clear();
    active_ = nullptr;
    mode_ = Mode::Browse;
    recNo_ = 0;
    eof_ = true;
    current_.clear();
    loaded_ = false;
    edit_.clear();
    if (!failure.empty())
        throw Error(failure);
}

// Checks the version byte, the two lengths and the field descriptors up to the 0x0D byte. The
// field widths plus the deletion byte must equal the record length, and the file must be long
// enough for the announced row count.
void Table::ReadHeader() {
    const std::int64_t fileSize = sys::FileSize(fd_);
    if (fileSize < 0)
        Fail("cannot be read");
    const auto size = static_cast<std::uint64_t>(fileSize);
    unsigned char h[32];
    if (size < 32 || FullPread(fd_, h, 32, 0) != 32)
        Fail("the file is truncated (no complete header)");
    if (h[0] != kVersion)
        Fail("not a dBase III table (version byte " + std::to_string(h[0]) + ")");
    count_ = GetLe32(h + 4);
    headerLength_ = GetLe16(h + 8);
    recordLength_ = GetLe16(h + 10);
    language_ = h[29];
    // At least one descriptor and the end byte must fit: 32 + 32 + 1 = 65 bytes.
    if (headerLength_ < kFieldDescSize * 2 + 1 || recordLength_ < 2)
        Fail("the header is corrupt (lengths " + std::to_string(headerLength_) + ", " + std::to_string(recordLength_) +
             ")");
    if (size < headerLength_)
        Fail("the file is truncated (inside the field descriptors)");
    // The descriptors start after the 32-byte header.
    std::string desc(headerLength_ - kFieldDescSize, '\0');
    if (FullPread(fd_, desc.data(), desc.size(), kFieldDescSize) != desc.size())
        Fail("the field descriptors cannot be read");
    fields_.clear();
    offsets_.clear();
    byName_.clear();
    std::size_t pos = 0, offset = 1;
    bool ended = false;
    while (pos < desc.size()) {
        if (desc[pos] == kHeaderEnd) {
            ended = true;
            break;
        }
        if (pos + kFieldDescSize > desc.size())
            break;
        const auto* d = reinterpret_cast<const unsigned char*>(desc.data() + pos);
        FieldDef f;
        f.name =
            ascii::Upper(std::string(reinterpret_cast<const char*>(d), strnlen(reinterpret_cast<const char*>(d), 11)));
        f.type = static_cast<char>(d[11]);
        f.length = d[16];
        f.decimals = d[17];
        if (f.name.empty() || f.length == 0)
            Fail("the header is corrupt (field " + std::to_string(fields_.size() + 1) + ")");
        byName_[f.name] = static_cast<int>(fields_.size());
        fields_.push_back(f);
        offsets_.push_back(offset);
        offset += static_cast<std::size_t>(f.length);
        pos += kFieldDescSize;
    }
    if (!ended || fields_.empty())
        Fail("the header is corrupt (no end of the field descriptors)");
    if (offset != recordLength_)
        Fail("the header is corrupt (record length " + std::to_string(recordLength_) + " but fields of " +
             std::to_string(offset) + " bytes)");
    // Computed in 64 bits, so a large count times the record length cannot wrap.
    const std::uint64_t need = headerLength_ + static_cast<std::uint64_t>(count_) * recordLength_;
    if (size < need)
        Fail("the file is truncated (" + std::to_string(count_) + " rows announced, " +
             std::to_string((size - headerLength_) / recordLength_) + " present)");
}

void Table::WriteCount() {
    unsigned char h[7];  // header bytes 1 to 7: date of the last change, row count
    std::memcpy(h, stamp_, 3);
    PutLe32(h + 3, count_);
    if (!FullPwrite(fd_, h, sizeof h, 1))
        Fail(std::string("the header cannot be written (") + std::strerror(errno) + ")");
}

// Rows at or beyond pendingFirst_ live only in pending_ until WriteAppended. Older rows come from
// the file with their journalled changes laid over them.
void Table::ReadRecord(std::uint32_t recNo, std::string& buf) const {
    if (!pending_.empty() && recNo >= pendingFirst_) {
        buf.assign(pending_, static_cast<std::size_t>(recNo - pendingFirst_) * recordLength_, recordLength_);
        return;
    }
    buf.resize(recordLength_);
    const std::int64_t at =
        static_cast<std::int64_t>(headerLength_) + static_cast<std::int64_t>(recNo - 1) * recordLength_;
    if (FullPread(fd_, buf.data(), recordLength_, at) != recordLength_)
        Fail("row " + std::to_string(recNo) + " cannot be read (the file is truncated)");
    ApplyChanges(recNo, buf);
}

namespace {

// Changes of rows wait up to about this many bytes before they are written.
constexpr std::size_t kChangeLimit = std::size_t{1} << 20;
// Rows of the file are changed in blocks of about this size.
constexpr std::size_t kChangeBlock = std::size_t{1} << 16;

// A run is a four-byte head followed by the new bytes. The head holds the offset, then the length,
// each little-endian in 16 bits. Both fit, because the record length read from the header fits in
// 16 bits.
void PutRun(std::string& runs, std::size_t offset, std::string_view bytes) {
    const char head[4] = {static_cast<char>(offset & 0xFF), static_cast<char>(offset >> 8),
                          static_cast<char>(bytes.size() & 0xFF), static_cast<char>(bytes.size() >> 8)};
    runs.append(head, 4);
    runs.append(bytes);
}

}  // namespace

// Keeps only the bytes that differ between before and after, which must both be one row long.
// Example: changes at bytes 0 and 4 give one run of bytes 0 to 4. Changes at 0 and 5 give two
// runs, since bridging four equal bytes would cost as much as a new head.
void Table::KeepChange(std::uint32_t recNo, const std::string& before, const std::string& after) {
    std::string runs;
    for (std::size_t i = 0; i < after.size();) {
        if (before[i] == after[i]) {
            ++i;
            continue;
        }
        // A run goes on over gaps of a few equal bytes (shorter than a run's head).
        std::size_t end = i + 1, last = i;
        for (; end < after.size() && end - last <= 4; ++end)
            if (before[end] != after[end])
                last = end;
        PutRun(runs, i, std::string_view(after).substr(i, last + 1 - i));
        i = last + 1;
    }
    if (runs.empty())
        return;
    std::string& kept = changes_[recNo];
    // A new row entry counts 48 bytes beyond its runs, so many small changes also reach the limit.
    changeBytes_ += runs.size() + (kept.empty() ? 48 : 0);  // the runs, and an entry's own cost
    // Runs are appended, so when they are applied in order a later change to the same bytes wins.
    kept += runs;
    if (changeBytes_ >= kChangeLimit)
        WriteChanges();
}

// Runs are laid over the row in the order kept, each replacing length bytes at its offset.
void Table::ApplyChanges(std::uint32_t recNo, std::string& row) const {
    if (changes_.empty())
        return;
    const auto it = changes_.find(recNo);
    if (it == changes_.end())
        return;
    const std::string& runs = it->second;
    const auto byte = [&](std::size_t i) { return static_cast<std::size_t>(static_cast<unsigned char>(runs[i])); };
    for (std::size_t i = 0; i + 4 <= runs.size();) {
        const std::size_t offset = byte(i) | byte(i + 1) << 8;
        const std::size_t length = byte(i + 2) | byte(i + 3) << 8;
        row.replace(offset, length, runs, i + 4, length);
        i += 4 + length;
    }
}

// This is const, yet it empties changes_ as rows reach the file, so changes_ and changeBytes_ must
// be mutable.
void Table::WriteChanges() const {
    if (changes_.empty())
        return;
    std::vector<std::uint32_t> recs;
    recs.reserve(changes_.size());
    for (const auto& [rec, runs] : changes_)
        recs.push_back(rec);
    std::sort(recs.begin(), recs.end());
    // Rows from the first changed one up to a block's worth are read, changed and
    // written back together.
    const std::uint32_t perBlock = std::max<std::uint32_t>(1, static_cast<std::uint32_t>(kChangeBlock / recordLength_));
    std::string block, row;
    std::string failure;
    for (std::size_t k = 0; k < recs.size() && failure.empty();) {
        const std::uint32_t first = recs[k];
        std::size_t end = k;
        // The block stops before the first changed row that lies perBlock or more rows past first.
        // Unchanged rows between are written back as read.
        while (end < recs.size() && recs[end] - first < perBlock)
            ++end;
        const std::uint32_t n = recs[end - 1] - first + 1;
        block.resize(static_cast<std::size_t>(n) * recordLength_);
        const std::int64_t at =
            static_cast<std::int64_t>(headerLength_) + static_cast<std::int64_t>(first - 1) * recordLength_;
        if (FullPread(fd_, block.data(), block.size(), at) != block.size()) {
            failure = "rows from " + std::to_string(first) + " cannot be read (the file is truncated)";
            break;
        }
        for (std::size_t j = k; j < end; ++j) {
            const std::size_t offset = static_cast<std::size_t>(recs[j] - first) * recordLength_;
            row.assign(block, offset, recordLength_);
            ApplyChanges(recs[j], row);
            block.replace(offset, recordLength_, row);
        }
        if (!FullPwrite(fd_, block.data(), block.size(), at))
            failure = "rows from " + std::to_string(first) + " cannot be written (" + std::strerror(errno) + ")";
        // Written rows leave the journal: a failure keeps only the rows not written.
        for (std::size_t j = k; j < end && failure.empty(); ++j)
            changes_.erase(recs[j]);
        k = end;
    }
    // On failure changes_ still holds the unwritten rows when the error is thrown; only a full
    // pass clears the journal.
    if (!failure.empty())
        Fail(failure);
    changes_.clear();
    changeBytes_ = 0;
}

// Appended rows wait in a block of about this size: one write per block, not per row.
constexpr std::size_t kAppendBlock = std::size_t{1} << 16;

// Appended rows (atEnd) join pending_, whose first row number is set by the first row added to it.
// A row still in pending_ is patched there. Any other row is journalled against Current(), so the
// caller must not yet have replaced current_ with the new text.
void Table::WriteRecord(std::uint32_t recNo, const std::string& buf, bool atEnd) {
    if (atEnd) {
        if (pending_.empty()) {
            pendingFirst_ = recNo;
            pending_.reserve(kAppendBlock + recordLength_ + 1);  // a block, the last row and the end mark
        }
        pending_ += buf;
        if (pending_.size() >= kAppendBlock)
            WriteAppended();
        return;
    }
    if (!pending_.empty() && recNo >= pendingFirst_) {
        pending_.replace(static_cast<std::size_t>(recNo - pendingFirst_) * recordLength_, recordLength_, buf);
        return;
    }
    KeepChange(recNo, Current(), buf);
}

// pending_ is written in one call with an end-of-file mark after it, overwriting the old mark. It
// is emptied whether or not the write succeeds.
void Table::WriteAppended() const {
    if (pending_.empty())
        return;
    const std::int64_t at =
        static_cast<std::int64_t>(headerLength_) + static_cast<std::int64_t>(pendingFirst_ - 1) * recordLength_;
    pending_ += kEofMark;
    const bool ok = FullPwrite(fd_, pending_.data(), pending_.size(), at);
    const std::uint32_t first = pendingFirst_;
    pending_.clear();
    if (!ok)
        Fail("rows from " + std::to_string(first) + " cannot be written (" + std::strerror(errno) + ")");
}

// Drops unwritten rows and changes, cuts the file back to its header, and writes a new end mark
// and a count of zero at once. Every tag is left empty but built, so no rebuild reads the emptied
// file.
void Table::Zap() {
    RequireOpen("zap");
    if (!exclusive_)
        Fail("zap needs exclusive access");
    if (mode_ != Mode::Browse)
        Cancel();
    pending_.clear();
    changes_.clear();
    changeBytes_ = 0;
    if (!sys::Truncate(fd_, static_cast<std::int64_t>(headerLength_)))
        Fail(std::string("cannot be emptied (") + std::strerror(errno) + ")");
    const char eof = kEofMark;
    if (!FullPwrite(fd_, &eof, 1, static_cast<std::int64_t>(headerLength_)))
        Fail("cannot be emptied");
    count_ = 0;
    WriteCount();
    countDirty_ = false;
    for (auto& t : tags_) {
        t->keys.Clear();
        t->built = true;
    }
    First();
}

// An exact match is tried first, then the upper-case name, since byName_ holds upper-case names.
int Table::FieldIndex(std::string_view name) const {
    auto it = byName_.find(name);
    if (it != byName_.end())
        return it->second;
    it = byName_.find(ascii::Upper(name));
    if (it == byName_.end())
        Fail("no field \"" + std::string(name) + "\"");
    return it->second;
}

bool Table::HasField(std::string_view name) const { return byName_.count(ascii::Upper(name)) > 0; }

// In Browse the field comes from the current row; in Append or Edit it comes from the row being
// edited. With no current row the text is empty. Text fields lose only trailing blanks and NULs,
// so leading blanks stay. Other types are trimmed at both ends.
std::string Table::FieldAsText(std::string_view name) const {
    RequireOpen("read a field");
    const int i = FieldIndex(name);
    const std::string& row = mode_ == Mode::Browse ? Current() : edit_;
    if (row.empty())
        return {};
    std::string_view v(row.data() + offsets_[static_cast<std::size_t>(i)], static_cast<std::size_t>(FieldAt(i).length));
    if (FieldAt(i).type == 'C') {
        std::size_t e = v.size();
        while (e > 0 && (v[e - 1] == ' ' || v[e - 1] == '\0'))
            --e;
        return std::string(v.substr(0, e));
    }
    return ascii::Trim(v, kPadding);
}

// Unparseable text, and values beyond about plus or minus 9.2e18 near the limits of long long,
// read as 0. Fractions are cut toward zero, so 12.7 gives 12 and -3.9 gives -3.
long long Table::FieldAsNumber(std::string_view name) const {
    const std::string t = FieldAsText(name);
    double v = 0;
    if (!ParseNumber(t, v))
        return 0;
    if (v >= 9.2e18 || v <= -9.2e18)
        return 0;
    return static_cast<long long>(v);
}

// A number is checked with ParseNumber and stored right-aligned: "42" in a 5-byte field becomes
// three blanks then 42. A number longer than the field fails rather than being cut. Text is cut at
// a UTF-8 boundary to the field width and padded with blanks.
void Table::SetField(std::string_view name, std::string_view text) {
    if (mode_ == Mode::Browse)
        Fail("a field is written outside append or edit");
    const int i = FieldIndex(name);
    const FieldDef& f = FieldAt(i);
    char* dst = edit_.data() + offsets_[static_cast<std::size_t>(i)];
    const auto width = static_cast<std::size_t>(f.length);
    if (f.type == 'N') {
        double v = 0;
        if (!ParseNumber(text, v))
            Fail("\"" + std::string(text) + "\" is no number for field " + f.name);
        const std::string t = ascii::Trim(text, kPadding);
        if (t.size() > width)
            Fail("the number " + t + " does not fit field " + f.name);
        std::memset(dst, ' ', width);
        std::memcpy(dst + width - t.size(), t.data(), t.size());
        return;
    }
    const std::size_t n = Utf8Cut(text, width);
    std::memcpy(dst, text.data(), n);
    std::memset(dst + n, ' ', width - n);
}

void Table::SetFieldNumber(std::string_view name, long long value) { SetField(name, std::to_string(value)); }

// Any edit in progress is discarded. The new row is all blanks, its deletion byte included, and
// nothing reaches the file until Post.
void Table::Append() {
    RequireOpen("append");
    if (mode_ != Mode::Browse)
        Cancel();
    edit_.assign(recordLength_, ' ');
    mode_ = Mode::Append;
}

// Calling this again while editing or appending keeps the edit in progress.
void Table::Edit() {
    RequireOpen("edit");
    if (mode_ != Mode::Browse)
        return;
    if (recNo_ == 0 || eof_)
        Fail("edit without a current row");
    edit_ = Current();
    mode_ = Mode::Edit;
}

void Table::Cancel() {
    mode_ = Mode::Browse;
    edit_.clear();
}

// Tags are built before the row is written, so that their keys can be updated here rather than
// rebuilt.
void Table::Post() {
    RequireOpen("post");
    if (mode_ == Mode::Browse)
        return;
    BuildTags();
    bool moved = true;  // whether the row's place in the active tag may have changed
    if (mode_ == Mode::Append) {
        // The new row is numbered after the last one. It joins pending_ and goes into every tag,
        // and the active tag's cursor is set to it.
        const std::uint32_t rec = count_ + 1;
        WriteRecord(rec, edit_, true);
        count_ = rec;
        countDirty_ = true;  // written at Close: one write per appended row
        for (auto& t : tags_) {
            const auto at = t->keys.Insert(KeyOf(*t, edit_, key_), rec);
            if (t.get() == active_)
                it_ = at;
        }
        recNo_ = rec;
        moved = false;  // the cursor is on the new row already
    } else {
        moved = false;
        for (auto& t : tags_) {
            // A tag none of whose fields changed keeps its key: nothing to rebuild.
            if (SameKey(*t, Current(), edit_))
                continue;
            // Two buffers are needed because a key of several fields, or a numeric key, is built
            // into the buffer given, and sharing one would overwrite the old key with the new. A
            // single-field key is a view into Current() or edit_, and both stay intact until the
            // swap below.
            const std::string_view oldKey = KeyOf(*t, Current(), key_), newKey = KeyOf(*t, edit_, otherKey_);
            if (oldKey == newKey)
                continue;
            moved = moved || t.get() == active_;
            const auto it = t->keys.Find(oldKey, recNo_);
            if (it != t->keys.end())
                t->keys.Erase(it);
            t->keys.Insert(newKey, recNo_);
        }
        // Written before the swap, because WriteRecord journals the difference from Current().
        WriteRecord(recNo_, edit_, false);
    }
    // The edited text becomes the current row without a read from the file.
    current_.swap(edit_);
    loaded_ = true;
    edit_.clear();
    mode_ = Mode::Browse;
    eof_ = false;
    // When the active tag's key changed, its cursor is moved to the row's new place.
    if (moved)
        Relocate();
}

// The row is read when a field is first asked for: a find that misses reads nothing.
void Table::LoadCurrent(std::uint32_t recNo) {
    recNo_ = recNo;
    loaded_ = false;
    eof_ = false;
}

// Though const, this reads the row into current_ on first use, so current_ and loaded_ must be
// mutable. With no row (recNo_ 0) it returns the empty current_.
const std::string& Table::Current() const {
    if (!loaded_ && recNo_ != 0) {
        ReadRecord(recNo_, current_);
        loaded_ = true;
    }
    return current_;
}

void Table::SetEof() {
    eof_ = true;
    recNo_ = 0;
    current_.clear();
    loaded_ = false;
}

// Any row from 1 to count_ may be chosen, including one marked deleted.
void Table::SetRecNo(std::uint32_t recNo) {
    RequireOpen("go to a row");
    if (mode_ != Mode::Browse)
        Cancel();
    if (recNo < 1 || recNo > count_)
        Fail("row " + std::to_string(recNo) + " does not exist");
    LoadCurrent(recNo);
    Relocate();
}

// Puts the active tag's cursor on the current row.
void Table::Relocate() {
    // With no active tag or no current row there is nothing to place.
    if (!active_ || recNo_ == 0)
        return;
    if (!active_->built) {
        relocate_ = true;  // done when the keys are built
        return;
    }
    relocate_ = false;
    it_ = active_->keys.Find(KeyOf(*active_, Current(), key_), recNo_);
}

// Compares the raw bytes of the tag's fields before any key is built, so a tag whose fields did
// not change is skipped cheaply.
bool Table::SameKey(const Tag& tag, std::string_view a, std::string_view b) const {
    for (int i : tag.fieldIdx) {
        const std::size_t at = offsets_[static_cast<std::size_t>(i)];
        const auto width = static_cast<std::size_t>(FieldAt(i).length);
        if (a.substr(at, width) != b.substr(at, width))
            return false;
    }
    return true;
}

// A numeric tag keys on its one field, with unparseable text counting as 0. A text tag of one
// field returns a view into record, valid only while record is. A tag of several fields joins
// length-prefixed parts into out: widths 4 and 3 holding "AB  " and "C  " give the byte 2, "AB",
// the byte 1, "C".
std::string_view Table::KeyOf(const Tag& tag, std::string_view record, std::string& out) const {
    const auto field = [&](int i) {
        return record.substr(offsets_[static_cast<std::size_t>(i)], static_cast<std::size_t>(FieldAt(i).length));
    };
    if (tag.numeric) {
        double v = 0;
        if (!ParseNumber(field(tag.fieldIdx.front()), v))
            v = 0;
        return NumericKey(v, out);
    }
    if (tag.fieldIdx.size() == 1)
        return TrimBlanks(field(tag.fieldIdx.front()));  // a view of the row itself
    out.clear();
    for (int i : tag.fieldIdx)
        AppendField(out, field(i));
    return out;
}

// The key of a text tag from the text of its fields joined with their full width.
std::string Table::TextKey(const Tag& tag, std::string_view padded) const {
    // Example: for fields of 4 and 3 bytes, "ABCDE" is padded to seven bytes and split into "ABCD"
    // and "E  ". This is the same form KeyOf builds from a row.
    std::string joined(padded.substr(0, tag.keyLength));
    joined.resize(tag.keyLength, ' ');
    if (tag.fieldIdx.size() == 1)
        return std::string(TrimBlanks(joined));
    std::string k;
    std::size_t at = 0;
    for (int i : tag.fieldIdx) {
        const auto width = static_cast<std::size_t>(FieldAt(i).length);
        AppendField(k, std::string_view(joined).substr(at, width));
        at += width;
    }
    return k;
}

// Parses an expression of field names joined by '+', matched without regard to case. A numeric
// field may only stand alone and gives an 8-byte key. A text key is as long as its fields
// together.
std::unique_ptr<Table::Tag> Table::MakeTag(const std::string& name, const std::string& expression,
                                           const std::string& file, bool descending) const {
    std::vector<int> fieldIdx;
    std::size_t keyLength = 0;
    std::size_t start = 0;
    while (true) {
        const std::size_t plus = expression.find('+', start);
        const std::string part = ascii::Trim(
            expression.substr(start, plus == std::string::npos ? std::string::npos : plus - start), kPadding);
        const auto it = byName_.find(ascii::Upper(part));
        if (part.empty() || it == byName_.end())
            Fail("index tag " + name + " (" + file + "): bad key expression \"" + expression + "\"");
        fieldIdx.push_back(it->second);
        keyLength += static_cast<std::size_t>(FieldAt(it->second).length);
        if (plus == std::string::npos)
            break;
        start = plus + 1;
    }
    bool anyNumeric = false;
    for (int i : fieldIdx)
        anyNumeric = anyNumeric || FieldAt(i).type == 'N';
    if (anyNumeric && fieldIdx.size() > 1)
        Fail("index tag " + name + " (" + file + "): a numeric field cannot be joined in \"" + expression + "\"");
    auto t = std::make_unique<Tag>(fieldIdx.size() > 1);
    t->name = name;
    t->expression = expression;
    t->file = file;
    t->descending = descending;
    t->numeric = anyNumeric;
    t->fieldIdx = std::move(fieldIdx);
    t->keyLength = anyNumeric ? 8 : keyLength;
    return t;
}

// One pass over the rows for all the tags.
void Table::BuildKeys(const std::vector<Tag*>& tags) const {
    for (Tag* tag : tags)
        tag->keys.Clear();
    if (count_ == 0)
        return;
    std::vector<std::vector<TagKeys::Entry>> entries(tags.size());
    for (auto& e : entries)
        e.reserve(count_);
    // Appended and changed rows are written first, so the file holds every row read below.
    WriteAppended();  // the rows are read from the file
    WriteChanges();
    // Read the rows in blocks: a rebuild is one pass over the file.
    const std::uint32_t perBlock = std::max<std::uint32_t>(1, (1u << 17) / recordLength_);
    std::string block;
    for (std::uint32_t first = 1; first <= count_; first += perBlock) {
        const std::uint32_t n = std::min(perBlock, count_ - first + 1);
        block.resize(static_cast<std::size_t>(n) * recordLength_);
        const std::int64_t at =
            static_cast<std::int64_t>(headerLength_) + static_cast<std::int64_t>(first - 1) * recordLength_;
        if (FullPread(fd_, block.data(), block.size(), at) != block.size())
            Fail("the file is truncated (rows from " + std::to_string(first) + " cannot be read)");
        for (std::uint32_t j = 0; j < n; ++j) {
            const std::string_view row(block.data() + static_cast<std::size_t>(j) * recordLength_, recordLength_);
            if (row[0] == '*')
                continue;  // deleted rows stay hidden
            for (std::size_t t = 0; t < tags.size(); ++t)
                entries[t].push_back({tags[t]->keys.Keep(KeyOf(*tags[t], row, key_)), first + j});
        }
    }
    // Each tag's entries are loaded at once rather than inserted row by row.
    for (std::size_t t = 0; t < tags.size(); ++t)
        tags[t]->keys.Load(std::move(entries[t]));
}

// Builds the keys of every tag not built yet, all in one pass.
void Table::BuildTags() {
    std::vector<Tag*> todo;
    for (auto& t : tags_)
        if (!t->built)
            todo.push_back(t.get());
    if (todo.empty())
        return;
    BuildKeys(todo);
    for (Tag* t : todo)
        t->built = true;
    // A Relocate deferred while the active tag was unbuilt is done now.
    if (relocate_)
        Relocate();
}

// Errors carry the table's prefix from Err("").
void Table::LoadIndexFile(const std::string& indexPath) {
    for (const TagDef& d : ReadIndexDefs(indexPath, Err(""))) {
        // The keys are built when first needed: a table is often opened and closed
        // again (to change its access) before its tags are used.
        tags_.push_back(MakeTag(d.name, d.expression, indexPath, d.descending));
    }
}

// Forgets every index file and drops the loaded tags and the active tag.
void Table::ClearIndexFiles() {
    indexFiles_.clear();
    CloseIndexes();
}

// A path added twice is ignored. While the table is closed, the file is only remembered and is
// read at Open.
void Table::AddIndexFile(const std::string& indexPath) {
    if (std::find(indexFiles_.begin(), indexFiles_.end(), indexPath) != indexFiles_.end())
        return;
    indexFiles_.push_back(indexPath);
    if (fd_ >= 0)
        LoadIndexFile(indexPath);
}

void Table::CloseIndexes() {
    tags_.clear();
    active_ = nullptr;
    activeName_.clear();
}

// The name may not hold a tab or a line break, because the index file separates fields with tabs
// and tags with lines. The expression is checked before the file is touched. A tag of the same
// name, in any case, is replaced in the file. The loaded tags change only when that file is among
// indexFiles_.
void Table::CreateTag(const std::string& indexPath, const std::string& tagName, const std::string& expression,
                      bool descending) {
    RequireOpen("create an index tag");
    if (tagName.empty() || tagName.find_first_of("\t\r\n") != std::string::npos)
        Fail("bad index tag name \"" + tagName + "\"");
    std::unique_ptr<Tag> tag = MakeTag(tagName, expression, indexPath, descending);  // checks the expression first
    std::vector<TagDef> defs;
    if (std::filesystem::exists(sys::PathFromUtf8(indexPath)))
        defs = ReadIndexDefs(indexPath, Err(""));
    const std::string upper = ascii::Upper(tagName);
    std::erase_if(defs, [&](const TagDef& d) { return ascii::Upper(d.name) == upper; });
    defs.push_back({tagName, expression, descending});
    WriteIndexDefs(indexPath, defs, Err(""));
    if (std::find(indexFiles_.begin(), indexFiles_.end(), indexPath) == indexFiles_.end())
        return;
    // The old tag of that name goes; if it was active, no tag is active afterward.
    std::erase_if(tags_, [&](const auto& t) {
        if (ascii::Upper(t->name) != upper)
            return false;
        if (t.get() == active_) {
            active_ = nullptr;
            activeName_.clear();
        }
        return true;
    });
    tags_.push_back(std::move(tag));  // built when first needed
}

// Reloads every tag definition from the index files, so all keys are rebuilt on next use. It then
// reselects the active tag by name; SetActiveIndex fails when that tag is no longer defined.
void Table::Reindex() {
    RequireOpen("reindex");
    const std::string keep = activeName_;
    tags_.clear();
    active_ = nullptr;
    activeName_.clear();
    for (const std::string& file : indexFiles_)
        LoadIndexFile(file);
    if (!keep.empty())
        SetActiveIndex(keep);
}

// An empty name returns to file order. The name is matched without regard to case, and with no
// current row the cursor is put past the end.
void Table::SetActiveIndex(const std::string& tagName) {
    RequireOpen("choose an index tag");
    if (tagName.empty()) {
        active_ = nullptr;
        activeName_.clear();
        return;
    }
    const std::string upper = ascii::Upper(tagName);
    for (auto& t : tags_)
        if (ascii::Upper(t->name) == upper) {
            active_ = t.get();
            activeName_ = t->name;
            Relocate();
            if (recNo_ == 0)
                it_ = active_->keys.end();
            return;
        }
    Fail("no index tag \"" + tagName + "\"");
}

std::vector<std::string> Table::TagNames() const {
    std::vector<std::string> names;
    for (const auto& t : tags_)
        names.push_back(t->name);
    return names;
}

// With an active tag, the first row has the lowest key, or the highest for a descending tag, and
// an empty tag gives end of file. Without one, rows are read in file order until one whose first
// byte is not the deletion mark '*'.
void Table::First() {
    RequireOpen("walk");
    if (mode_ != Mode::Browse)
        Cancel();
    if (active_)
        BuildTags();
    if (active_) {
        auto& keys = active_->keys;
        if (keys.Empty())
            return SetEof();
        it_ = active_->descending ? std::prev(keys.end()) : keys.begin();
        LoadCurrent(it_->rec);
        return;
    }
    for (std::uint32_t r = 1; r <= count_; ++r) {
        LoadCurrent(r);
        if (Current()[0] != '*')
            return;
    }
    SetEof();
}

// At end of file this does nothing. A descending tag walks its keys backward and ends before
// begin(). Without a tag, deleted rows are skipped as in First.
void Table::Next() {
    RequireOpen("walk");
    if (mode_ != Mode::Browse)
        Cancel();
    if (eof_)
        return;
    if (active_)
        BuildTags();
    if (active_) {
        auto& keys = active_->keys;
        if (it_ == keys.end())
            return SetEof();
        if (active_->descending) {
            if (it_ == keys.begin())
                return SetEof();
            --it_;
        } else if (++it_ == keys.end()) {
            return SetEof();
        }
        LoadCurrent(it_->rec);
        return;
    }
    for (std::uint32_t r = recNo_ + 1; r <= count_; ++r) {
        LoadCurrent(r);
        if (Current()[0] != '*')
            return;
    }
    SetEof();
}

// A numeric tag needs text that parses as a number; otherwise the cursor goes to end of file and
// false is returned without a search.
bool Table::Find(std::string_view key) {
    RequireOpen("find");
    if (!active_)
        Fail("find without an active index tag");
    if (active_->numeric) {
        double v = 0;
        if (!ParseNumber(key, v)) {
            it_ = active_->keys.end();
            SetEof();
            return false;
        }
        return Seek(std::string(NumericKey(v, key_)));
    }
    return Seek(TextKey(*active_, key));
}

// Works only with an active numeric tag.
bool Table::FindNumber(double value) {
    RequireOpen("find");
    if (!active_ || !active_->numeric)
        Fail("numeric find without an active numeric tag");
    return Seek(std::string(NumericKey(value, key_)));
}

// Exact key on the active tag: the first row of that key in walk order, or the
// next row after where the key would stand.
bool Table::Seek(const std::string& k) {
    if (mode_ != Mode::Browse)
        Cancel();
    BuildTags();
    auto& keys = active_->keys;
    if (!active_->descending) {
        // Ascending: the first key not less than k.
        it_ = keys.LowerBound(k);
    } else {
        // A descending tag walks backward, so its first row of k is the last entry not greater
        // than k; when there is none, the result is end of file.
        auto up = keys.UpperBound(k);
        it_ = up == keys.begin() ? keys.end() : std::prev(up);
    }
    if (it_ == keys.end()) {
        SetEof();
        return false;
    }
    LoadCurrent(it_->rec);
    // A false result still leaves the cursor on the row found, as a near match.
    return it_->key == k;
}

}  // namespace dbf
