// Tested by tests/search/load/fileloader_test.cpp
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "search/load/MemoText.h"

struct AppState;
struct RunState;
struct Rec_Sel;

// The loader of files: it reads a file's bytes and decides nothing about them. What
// they are searched for is the matcher's (search/check/FileCheck.h).

// A text as the loader hands it on: bytes (the matcher may change them in place, as
// it reads NUL, DEL and byte 255 as blanks) and the file's own number of their first
// line. A whole file has firstLine 1 and last set; a reader of windows hands on one
// window after the other, each a run of whole lines, and every line number the matcher
// gives stays the file's. A window's edges are no part of the text: the file's bytes
// just outside it stand in before and after (-1 at the file's start and end), so that
// the matcher reads a window as a stretch of the file.
struct FileText {
    char* data = nullptr;
    std::size_t size = 0;
    int firstLine = 1;
    bool last = true;
    int before = -1;
    int after = -1;
    std::int64_t offset = 0;  // in the file, of the first byte
    // The file's whole text is known to match: the matcher checks the lines of this text
    // even where it does not match by itself.
    bool fileMatches = false;
    std::string_view View() const { return {data, size}; }
};

// Stopped: Stop came while the reader waited for the file (nothing to log).
enum class FileRead { Read, TooLarge, Unreadable, Stopped };

// Reads the file at path into buffer, which keeps its size from file to file (see
// ReleaseLargeBuffer), for text. In search use (display false) a file that proves
// smaller than the buffer is read without asking its size first, when no file that
// small is refused for memory. A file that is measured and not refused calls
// beforeRead (when given) first. size: the file's size when it is TooLarge.
FileRead ReadFileText(const std::string& path, std::uint64_t available, bool display, std::string& buffer,
                      FileText& text, std::int64_t& size, const std::function<void()>& beforeRead = {});
// Lets go of a buffer grown beyond what is worth keeping for the next file.
void ReleaseLargeBuffer(std::string& buffer);

// A file read in windows, for a search that reads each byte once: memory stays bounded
// by the window whatever the file's size, and no line is ever parted. Every window but
// the last ends at a line's end (after LF, CR LF or a lone CR; CR LF is never parted),
// so that a match within a line, a word and a comment's delimiter are all read whole; a
// line longer than the window grows the window up to its end, under the memory check.
// Each window carries the file's number of its first line and the file's bytes just
// outside it, and is preceded in the buffer by Head bytes the reader leaves free, so
// that its reader may put a line in front.
class FileReader {
public:
    static constexpr std::size_t Window = std::size_t{1} << 20;
    static constexpr std::size_t Head = 3;

    explicit FileReader(std::string& buffer, std::size_t window = Window);
    ~FileReader();
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;

    // Opens the file: Read, or Unreadable. While another process holds a lease on it,
    // the open is tried again every few milliseconds until the holder lets go (the
    // kernel takes a lease from a holder that does not, after its break time), and
    // keepOn is asked in between: Stopped once it answers false. keepOn is asked again
    // while a long line is read.
    FileRead Open(const std::string& path, const std::function<bool()>& keepOn = {});
    // The next window: Read while there is one (the last has text.last set); TooLarge
    // when the free memory cannot give what it needs (see MemoryRefuses), Unreadable when
    // the file cannot be read, Stopped when keepOn answered false while the window grew.
    // Not called again after the last window or a failure.
    FileRead Next(FileText& text, std::uint64_t available);
    // The whole file in one window, for an expression whose matches may reach across
    // lines; TooLarge when the free memory cannot give the file's size. Instead of Next.
    FileRead All(FileText& text, std::uint64_t available);
    // The next window begins again at a window handed on before (its offset, first line
    // and the byte before it).
    void Rewind(const FileText& window);
    // The file's size, for the log of a refused file.
    std::int64_t Size() const;

private:
    // Room in the buffer for want bytes after the head (no more than the file needs);
    // false when the free memory cannot give it.
    bool Reserve(std::size_t want, std::uint64_t available);
    // Reads on until room bytes (at most the buffer's) are read or the file ends.
    bool Fill(std::size_t room);
    // Where the lines that the buffer holds whole end, looked for from `from` on: after
    // the last line break that a known byte follows; 0 when none does.
    std::size_t LinesEnd(std::size_t from) const;
    // Hands on the first `size` bytes as the next window.
    void Hand(FileText& text, std::size_t size);

    int fd_ = -1;
    std::function<bool()> keepOn_;
    std::string& buffer_;
    std::size_t window_;
    std::int64_t offset_ = 0;  // where the file is read on
    std::size_t have_ = 0;     // bytes after the head: the rest of the last window and those read since
    std::size_t handed_ = 0;   // the bytes of them handed on as the last window
    int before_ = -1;          // the file's byte before the next window
    int nextLine_ = 1;
    bool end_ = false;  // the file is read to its end
};

// Line breaks in a text as SplitMemoText counts them: CR LF, LF, a lone CR.
std::size_t CountLineBreaks(std::string_view text);

// A file that was not read, in the log (search use) and as the lines a source view
// shows in its place.
void LogUnreadFile(AppState& s, FileRead read, const std::string& path, std::int64_t size);
MemoLines UnreadFileView(FileRead read, const std::string& path, std::int64_t size);

// The file of a file hit: FullName under FolderPath.
std::string FileOfHit(const Rec_Sel& rec);

// Memory guard: the file is refused when its size is more than a tenth (search) or
// 0.09 (viewer) of the free memory; a ratio equal to the limit is loaded. An
// unknown free memory (0) refuses nothing.
bool MemoryRefuses(std::uint64_t fileSize, std::uint64_t available, bool display);
// MemAvailable of a meminfo text in bytes; 0 when it holds none.
std::uint64_t ParseMemAvailable(std::string_view meminfo);
// The free memory the loader measures against: the state's hook, else /proc/meminfo.
std::uint64_t AvailableMemory(const RunState& s);
