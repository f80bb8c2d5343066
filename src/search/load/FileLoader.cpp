#include "search/load/FileLoader.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <thread>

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

FileReader::FileReader(std::string& buffer, std::size_t window) : buffer_(buffer), window_(window) {}

FileReader::~FileReader() {
    if (fd_ >= 0)
        sys::CloseFile(fd_);
}

FileRead FileReader::Open(const std::string& path, const std::function<bool()>& keepOn) {
    keepOn_ = keepOn;
    bool busy = false;
    fd_ = sys::OpenRead(path, &busy);
    // The failed open asked the lease's holder to let go: the file is read once it has.
    while (fd_ < 0 && busy) {
        if (keepOn && !keepOn())
            return FileRead::Stopped;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        fd_ = sys::OpenRead(path, &busy);
    }
    return fd_ >= 0 ? FileRead::Read : FileRead::Unreadable;
}

std::int64_t FileReader::Size() const { return fd_ >= 0 ? sys::FileSize(fd_) : -1; }

bool FileReader::Reserve(std::size_t want, std::uint64_t available) {
    if (buffer_.size() >= Head + want)
        return true;
    // A file needs no more room than it holds, and a byte beyond that tells its end: a
    // small one is never refused for a window. Measured whenever the buffer must grow,
    // so that a file that grows meanwhile is read on; room to read on in any case.
    const std::int64_t size = sys::FileSize(fd_);
    if (size >= offset_)
        want = std::min(want, have_ + static_cast<std::size_t>(size - offset_) + 1);
    want = std::max(want, have_ + 1);
    if (buffer_.size() >= Head + want)
        return true;
    if (MemoryRefuses(Head + want, available, false))
        return false;
    try {
        if (Head + want > KeepReadBuffer && keepOn_) {
            // Room for a long line made a megabyte at a time, the window working in between,
            // and what the buffer holds moved in once.
            std::string larger;
            if (!ReserveTouched(larger, Head + want, keepOn_))
                return true;  // Stop: the caller hears it at its next ask
            larger.assign(buffer_.data(), std::min(buffer_.size(), Head + have_));
            larger.resize(Head + want);
            buffer_.swap(larger);
        } else {
            buffer_.resize(Head + want);
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool FileReader::Fill(std::size_t room) {
    char* const at = buffer_.data() + Head;
    room = std::min(room, buffer_.size() - Head);
    while (!end_ && have_ < room) {
        const std::size_t want = room - have_;
        const std::int64_t got = sys::ReadAt(fd_, at + have_, want, offset_);
        if (got < 0)
            return false;
        have_ += static_cast<std::size_t>(got);
        offset_ += got;
        end_ = static_cast<std::size_t>(got) < want;
    }
    return true;
}

std::size_t FileReader::LinesEnd(std::size_t from) const {
    // The byte after a break must be known: a CR may have its LF next, and the window's
    // edge is that byte. A long line holds no break at all: looked for at once, not byte
    // by byte.
    const char* const at = buffer_.data() + Head;
    const std::size_t limit = have_ > 0 ? have_ - 1 : 0;
    if (from >= limit || (!std::memchr(at + from, '\n', limit - from) && !std::memchr(at + from, '\r', limit - from)))
        return 0;
    for (std::size_t i = limit; i > from; --i) {
        const char c = at[i - 1];
        if (c == '\n' || (c == '\r' && at[i] != '\n'))
            return i;
    }
    return 0;
}

void FileReader::Hand(FileText& text, std::size_t size) {
    char* const at = buffer_.data() + Head;
    text.offset = offset_ - static_cast<std::int64_t>(have_);
    text.data = at;
    text.size = size;
    text.firstLine = nextLine_;
    text.last = end_ && size == have_;
    text.before = before_;
    text.after = text.last ? -1 : static_cast<unsigned char>(at[size]);
    handed_ = size;
    if (!text.last) {
        nextLine_ += static_cast<int>(CountLineBreaks(text.View()));
        before_ = static_cast<unsigned char>(at[size - 1]);
    }
}

void FileReader::Rewind(const FileText& window) {
    offset_ = window.offset;
    nextLine_ = window.firstLine;
    before_ = window.before;
    have_ = handed_ = 0;
    end_ = false;
}

FileRead FileReader::Next(FileText& text, std::uint64_t available) {
    text = FileText{};
    if (fd_ < 0)
        return FileRead::Unreadable;
    // The rest of the last window (the lines after its end) moves to the front.
    if (handed_ > 0) {
        char* const at = buffer_.data() + Head;
        have_ -= handed_;
        std::memmove(at, at + handed_, have_);
        handed_ = 0;
    }
    // A window and the byte after it, which tells where a CR at its end belongs. The room
    // the buffer has is read into first: a file that ends within it costs no measuring.
    std::size_t room = window_ + 1;
    if (buffer_.size() <= Head + have_ && !Reserve(room, available))
        return FileRead::TooLarge;
    if (!Fill(room))
        return FileRead::Unreadable;
    if (!end_ && have_ < room) {
        if (!Reserve(room, available))
            return FileRead::TooLarge;
        if (!Fill(room))
            return FileRead::Unreadable;
    }
    std::size_t end = end_ ? have_ : LinesEnd(0);
    while (!end_ && end == 0) {
        // No line ends within: the window grows until one does, by twice its room or,
        // where the free memory cannot give that, by one window.
        if (keepOn_ && !keepOn_())
            return FileRead::Stopped;
        const std::size_t looked = have_ > 0 ? have_ - 1 : 0;
        room = std::max(room, have_) * 2;
        if (!Reserve(room, available)) {
            room = have_ + window_;
            if (!Reserve(room, available))
                return FileRead::TooLarge;
        }
        // Read a window at a time: Stop is heard while a long line comes in.
        while (!end_ && have_ < std::min(room, buffer_.size() - Head)) {
            if (!Fill(std::min(room, have_ + window_)))
                return FileRead::Unreadable;
            if (!end_ && have_ < room && keepOn_ && !keepOn_())
                return FileRead::Stopped;
        }
        end = end_ ? have_ : LinesEnd(looked);
    }
    Hand(text, end);
    return FileRead::Read;
}

FileRead FileReader::All(FileText& text, std::uint64_t available) {
    text = FileText{};
    if (fd_ < 0)
        return FileRead::Unreadable;
    // The room the buffer has is read into first: a file that ends within it costs no
    // measuring. A longer one grows the buffer to its size (see Reserve), and one that has
    // grown since it was measured is read on to its end.
    std::size_t room = std::max<std::size_t>(buffer_.size(), Head + 1) - Head;
    for (;;) {
        if (!Reserve(room, available))
            return FileRead::TooLarge;
        if (!Fill(room))
            return FileRead::Unreadable;
        if (end_)
            break;
        room = std::max(2 * have_, have_ + window_);
    }
    Hand(text, have_);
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
    if (!s.LogWriter || read == FileRead::Read || read == FileRead::Stopped)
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
