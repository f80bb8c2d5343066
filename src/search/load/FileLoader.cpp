#include "search/load/FileLoader.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>

#include "core/lines/MarkupLine.h"
#include "core/session/ConnEvents.h"
#include "core/state/AppState.h"
#include "core/util/TextUtil.h"
#include "platform/sys/Sys.h"

namespace {

// A small file of unknown size (/proc/meminfo), read to its end.
bool ReadWholeFile(const std::string& path, std::string& text) {
    // C stdio without a buffer: reads go straight to the file.
    std::FILE* const f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    std::setvbuf(f, nullptr, _IONBF, 0);
    text.clear();
    char chunk[4096];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
        text.append(chunk, n);
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

// A buffer grown beyond this is let go after use: a file costs neither an allocation
// nor the clearing of its bytes before the read, and one large file holds no memory after it.
constexpr std::size_t KeepReadBuffer = std::size_t{4} << 20;

// Reads an open file of the given size into buf's first n bytes; whatever it has
// grown by since it was measured is read on.
bool ReadOpenFile(int fd, std::uint64_t size, std::string& buf, std::size_t& n) {
    n = 0;
    std::size_t want = static_cast<std::size_t>(size) + 1;
    for (;;) {
        if (buf.size() < n + want)
            buf.resize(n + want);
        const std::int64_t got = sys::ReadAt(fd, buf.data() + n, want, static_cast<std::int64_t>(n));
        if (got < 0)
            return false;
        n += static_cast<std::size_t>(got);
        if (static_cast<std::size_t>(got) < want)
            return true;
        want = 65536;
    }
}

// Files up to this size are read without asking their size first.
constexpr std::size_t QuickReadBytes = std::size_t{128} << 10;

enum class QuickRead { Done, TooBig, Failed };

// Reads an open file into buf's first n bytes in one call when it is smaller than the
// buffer and no file that small is refused for memory; TooBig leaves the file to be
// measured and read again from its start.
QuickRead ReadSmallFile(int fd, std::uint64_t available, std::string& buf, std::size_t& n) {
    if (buf.size() < QuickReadBytes)
        buf.resize(QuickReadBytes);
    const std::size_t want = buf.size();
    if (MemoryRefuses(want, available, false))
        return QuickRead::TooBig;
    const std::int64_t got = sys::ReadAt(fd, buf.data(), want, 0);
    if (got < 0)
        return QuickRead::Failed;
    if (static_cast<std::size_t>(got) >= want)
        return QuickRead::TooBig;
    n = static_cast<std::size_t>(got);
    return QuickRead::Done;
}

// Just after the last byte of data[0, size) that is, 0 without one.
template <typename Is>
std::size_t After(const char* data, std::size_t size, Is is) {
    for (std::size_t i = size; i > 0; --i)
        if (is(data[i - 1]))
            return i;
    return 0;
}

bool IsWordByte(char c) {
    const auto b = static_cast<unsigned char>(c);
    return b < 0x80 && (std::isalnum(b) || c == '_');
}

// Whether a piece may begin at data[i], inside a line: after a byte that no word holds
// (a whole word or a word boundary reads the same there), neither inside a character
// nor inside a comment's delimiter.
bool PartAfter(const char* data, std::size_t i) {
    const char a = data[i - 1], b = data[i];
    if (IsWordByte(a) || (static_cast<unsigned char>(b) & 0xC0) == 0x80 || a == '\r')
        return false;
    return !((a == '-' && b == '-') || (a == '/' && b == '*') || (a == '*' && b == '/'));
}

// The same with a byte that no word holds on either side: what ends there reads the same too.
bool QuietPart(const char* data, std::size_t i) { return PartAfter(data, i) && !IsWordByte(data[i]); }

// Where a piece of a full window ends: after its last LF; without one, after the last
// CR that another byte follows (a lone CR). A window without a line break holds part of
// a line longer than itself, which is parted where two bytes that no word holds meet
// (see QuietPart), else after a blank, else after a byte that is neither part of a word
// nor of a comment's delimiter, else after a character above ASCII, else between two
// characters: the next piece goes on with the same line. A CR that ends the window may have its LF in the next one: no
// piece ends there, or the break would count twice.
// lead: bytes at the front that the piece before held already, where no cut falls.
std::size_t PieceEnd(const char* data, std::size_t size, std::size_t lead) {
    if (lead > 0)
        return lead + PieceEnd(data + lead, size - lead, 0);
    // A window inside a long line holds no break: looked for at once, not byte by byte.
    std::size_t cut = 0;
    if (std::memchr(data, '\n', size))
        cut = After(data, size, [](char c) { return c == '\n'; });
    if (cut == 0 && std::memchr(data, '\r', size))
        cut = After(data, size - 1, [](char c) { return c == '\r'; });
    for (std::size_t i = size - 1; cut == 0 && i > 0; --i)
        if (QuietPart(data, i))
            cut = i;
    if (cut == 0)
        cut = After(data, size, [](char c) { return c == ' ' || c == '\t'; });
    if (cut == 0)
        cut = After(data, size, [](char c) {
            const auto b = static_cast<unsigned char>(c);
            return b < 0x80 && !std::isalnum(b) && c != '_' && c != '-' && c != '/' && c != '*' && c != '\r';
        });
    for (std::size_t i = size - 1; cut == 0 && i > 0; --i)
        if (static_cast<unsigned char>(data[i - 1]) >= 0x80 && PartAfter(data, i))
            cut = i;  // after a character above ASCII
    if (cut > 0)
        return cut;
    // Before the last character, not inside it.
    cut = size - 1;
    while (cut > 0 && (static_cast<unsigned char>(data[cut]) & 0xC0) == 0x80)
        --cut;
    return cut > 0 ? cut : size;
}

}  // namespace

FileRead ReadFileText(const std::string& path, std::uint64_t available, bool display, std::string& buffer,
                      FileText& text, std::int64_t& size, const std::function<void()>& beforeRead) {
    size = -1;
    text = FileText{};
    // One open and one look at the open file: no second look-up of the path.
    const int fd = sys::OpenRead(path);
    std::size_t bytes = 0;
    const QuickRead quick = fd >= 0 && !display ? ReadSmallFile(fd, available, buffer, bytes) : QuickRead::TooBig;
    bool read = quick == QuickRead::Done;
    if (quick == QuickRead::TooBig) {
        size = fd >= 0 ? sys::FileSize(fd) : -1;
        if (size >= 0 && MemoryRefuses(static_cast<std::uint64_t>(size), available, display)) {
            sys::CloseFile(fd);
            return FileRead::TooLarge;
        }
        if (beforeRead)
            beforeRead();
        read = size >= 0 && ReadOpenFile(fd, static_cast<std::uint64_t>(size), buffer, bytes);
    }
    if (fd >= 0)
        sys::CloseFile(fd);
    if (!read) {
        // Removed or locked since it was found: nothing loaded, the work goes on.
        ReleaseLargeBuffer(buffer);
        return FileRead::Unreadable;
    }
    text.data = buffer.data();
    text.size = bytes;
    return FileRead::Read;
}

FileReader::FileReader(const std::string& path, std::string& buffer, std::size_t window)
    : fd_(sys::OpenRead(path)), buffer_(buffer), window_(window) {}

FileReader::~FileReader() {
    if (fd_ >= 0)
        sys::CloseFile(fd_);
}

std::int64_t FileReader::Size() const { return fd_ >= 0 ? sys::FileSize(fd_) : -1; }

FileRead FileReader::Next(FileText& text, std::uint64_t available) {
    text = FileText{};
    if (fd_ < 0)
        return FileRead::Unreadable;
    const std::size_t lead = kept_;  // the bytes the last piece held too
    // The rest of the last piece (a line begun) moves to the front, after the bytes kept.
    if (handed_ > 0) {
        char* const data = buffer_.data() + PieceHead;
        const std::size_t from = handed_ - kept_;
        before_ = static_cast<unsigned char>(data[from - 1]);
        have_ -= from;
        std::memmove(data, data + from, have_);
        handed_ = 0;
    }
    // One byte beyond the window tells what follows the piece.
    const std::size_t room = window_ + 1;
    if (buffer_.size() < PieceHead + room) {
        // A file that the free memory cannot give a window is not read.
        if (MemoryRefuses(PieceHead + room, available, false))
            return FileRead::TooLarge;
        try {
            buffer_.resize(PieceHead + room);
        } catch (const std::bad_alloc&) {
            return FileRead::TooLarge;
        }
    }
    char* const at = buffer_.data() + PieceHead;
    while (!end_ && have_ < room) {
        const std::size_t want = room - have_;
        const std::int64_t got = sys::ReadAt(fd_, at + have_, want, offset_);
        if (got < 0)
            return FileRead::Unreadable;
        have_ += static_cast<std::size_t>(got);
        offset_ += got;
        end_ = static_cast<std::size_t>(got) < want;
    }
    std::size_t cut = end_ && have_ <= window_ ? have_ : PieceEnd(at, window_, lead);
    if (parted_) {
        // A piece that goes on with a parted line ends with that line: every other piece
        // begins at a line's start.
        const std::size_t end = std::min(cut, window_ - 1);
        const auto first = [&](char c) {
            const void* p = lead < end ? std::memchr(at + lead, c, end - lead) : nullptr;
            return p ? static_cast<std::size_t>(static_cast<const char*>(p) - at) : end;
        };
        const std::size_t i = std::min(first('\n'), first('\r'));
        if (i < end)
            cut = i + (at[i] == '\r' && i + 1 < have_ && at[i + 1] == '\n' ? 2 : 1);
    }
    text.data = at;
    text.size = cut;
    text.firstLine = nextLine_ - keptLines_;
    text.last = end_ && cut == have_;
    text.before = before_;
    text.after = text.last ? -1 : static_cast<unsigned char>(at[cut]);
    handed_ = cut;
    kept_ = 0;
    keptLines_ = 0;
    if (!text.last) {
        nextLine_ += static_cast<int>(CountLineBreaks({at + lead, cut - lead}));
        // The next piece repeats the last bytes from the first place in reach where a
        // piece may begin: a line's start, or inside a line parted.
        parted_ = at[cut - 1] != '\n' && at[cut - 1] != '\r';
        const auto begins = [&](std::size_t i) {
            if (parted_)
                return PartAfter(at, i);
            return at[i - 1] == '\n' || (at[i - 1] == '\r' && at[i] != '\n');
        };
        std::size_t from = cut - std::min(Overlap, cut / 8);
        while (from < cut && (from == 0 || !begins(from)))
            ++from;
        kept_ = cut - from;
        keptLines_ = static_cast<int>(CountLineBreaks({at + from, kept_}));
    }
    text.keep = kept_;
    return FileRead::Read;
}

std::size_t CountLineBreaks(std::string_view text) {
    // Every LF and every CR that no LF follows, eight bytes at a time: a CR LF text has a
    // CR on every line, so CRs are counted the way LFs are, not looked up one by one.
    const char* const base = text.data();
    const std::size_t size = text.size();
    constexpr std::uint64_t low7 = 0x7F7F7F7F7F7F7F7FULL;
    constexpr std::uint64_t lf = 0x0A0A0A0A0A0A0A0AULL;
    constexpr std::uint64_t cr = 0x0D0D0D0D0D0D0D0DULL;
    // The high bit of every byte of word that equals the byte of pattern.
    const auto equal = [](std::uint64_t word, std::uint64_t pattern) {
        const std::uint64_t x = word ^ pattern;
        return ~(((x & low7) + low7) | x | low7);
    };
    std::size_t n = 0;
    std::size_t i = 0;
    for (; i + 9 <= size; i += 8) {
        std::uint64_t word, next;  // next: the same bytes one further on
        std::memcpy(&word, base + i, 8);
        std::memcpy(&next, base + i + 1, 8);
        // A byte is LF or CR, never both: the breaks' high bits summed with one multiply
        // (std::popcount is a library call on a build without the POPCNT instruction).
        const std::uint64_t breaks = equal(word, lf) | (equal(word, cr) & ~equal(next, lf));
        n += static_cast<std::size_t>(((breaks >> 7) * 0x0101010101010101ULL) >> 56);
    }
    for (; i < size; ++i)
        n += static_cast<std::size_t>(base[i] == '\n' || (base[i] == '\r' && (i + 1 == size || base[i + 1] != '\n')));
    return n;
}

void ReleaseLargeBuffer(std::string& buffer) {
    if (buffer.capacity() > KeepReadBuffer)
        std::string().swap(buffer);
}

void LogUnreadFile(AppState& s, FileRead read, const std::string& path, std::int64_t size) {
    if (!s.LogWriter || read == FileRead::Read)
        return;
    const bool tooLarge = read == FileRead::TooLarge;
    s.LogWriter->AddLine(
        MarkupLine()
            .Stamp(TimeOfDayText(s.UserFormats), MarkupLine::Gap::After)
            .Text(Ink::RedBold, tooLarge ? "The file has not been processed due to lack of available memory."
                                         : "The file cannot be read."));
    MarkupLine file;
    file.Text(std::string(8, ' ') + " ").Text(Ink::BlueItalic, " File: ").Value(Ink::Red, path);
    if (tooLarge)
        file.Text(Ink::BlueItalic, " is too large.  Size: ").Text(" ").Text(Ink::Red, std::to_string(size));
    s.LogWriter->AddLine(file);
}

MemoLines UnreadFileView(FileRead read, const std::string& path, std::int64_t size) {
    if (read == FileRead::TooLarge)
        return {"The file is not displayed due to lack of available memory.",
                "File " + path + " is too large.  Size: " + std::to_string(size)};
    if (read == FileRead::Unreadable)
        return {"The file cannot be read.", "File " + path};
    return {};
}

std::string FileOfHit(const Rec_Sel& rec) { return AddPth("\\" + Trim(rec.FullName), Trim(rec.FolderPath)); }

bool MemoryRefuses(std::uint64_t fileSize, std::uint64_t available, bool display) {
    if (available == 0)
        return false;
    if (fileSize > available)
        return true;
    // fileSize / available > limit, in whole numbers (both are at most 2^56 here).
    constexpr std::uint64_t cap = std::uint64_t{1} << 56;
    if (available > cap) {
        const std::uint64_t shift = available / cap + 1;
        available /= shift;
        fileSize /= shift;
    }
    return display ? fileSize * 100 > available * 9 : fileSize * 10 > available;
}

std::uint64_t ParseMemAvailable(std::string_view meminfo) {
    const std::string_view key = "MemAvailable:";
    std::size_t at = meminfo.find(key);
    if (at == std::string_view::npos || (at > 0 && meminfo[at - 1] != '\n'))
        return 0;
    at += key.size();
    while (at < meminfo.size() && meminfo[at] == ' ')
        ++at;
    std::uint64_t kb = 0;
    const auto [end, err] = std::from_chars(meminfo.data() + at, meminfo.data() + meminfo.size(), kb);
    if (err != std::errc() || end == meminfo.data() + at)
        return 0;
    return kb * 1024;
}

std::uint64_t AvailableMemory(const RunState& s) {
    if (s.AvailableMemory)
        return s.AvailableMemory();
    // A folder search asks for every file; reading /proc/meminfo each time cost more
    // than reading a small file. A figure younger than 50 ms is as good as a new one.
    static std::mutex guard;
    static std::chrono::steady_clock::time_point taken;
    static std::uint64_t last = 0;
    static bool known = false;
    const auto now = std::chrono::steady_clock::now();
    std::lock_guard lock(guard);
    if (known && now - taken < std::chrono::milliseconds(50))
        return last;
    std::string text;
    last = ReadWholeFile("/proc/meminfo", text) ? ParseMemAvailable(text) : 0;
    taken = now;
    known = true;
    return last;
}
