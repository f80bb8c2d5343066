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
// line. A whole file has firstLine 1 and last set; a reader of bounded pieces hands on
// one piece after the other, and every line number the matcher gives stays the file's.
// A piece's edges are no part of the text: the file's bytes just outside it stand in
// before and after (-1 at the file's start and end), so that the matcher reads a piece
// as a stretch of the file.
struct FileText {
    char* data = nullptr;
    std::size_t size = 0;
    int firstLine = 1;
    bool last = true;
    int before = -1;
    int after = -1;
    // The bytes at the end that the next piece begins with again (see FileReader).
    std::size_t keep = 0;
    std::string_view View() const { return {data, size}; }
};

enum class FileRead { Read, TooLarge, Unreadable };

// Reads the file at path into buffer, which keeps its size from file to file (see
// ReleaseLargeBuffer), for text. In search use (display false) a file that proves
// smaller than the buffer is read without asking its size first, when no file that
// small is refused for memory. A file that is measured and not refused calls
// beforeRead (when given) first. size: the file's size when it is TooLarge.
FileRead ReadFileText(const std::string& path, std::uint64_t available, bool display, std::string& buffer,
                      FileText& text, std::int64_t& size, const std::function<void()>& beforeRead = {});
// Lets go of a buffer grown beyond what is worth keeping for the next file.
void ReleaseLargeBuffer(std::string& buffer);

// A file read in pieces, for a search that reads each byte once but for a few: memory
// stays bounded by the window whatever the file's size and its lines. Every piece but
// the last ends at a line break (CR LF is never parted); only a line longer than the
// window is parted, where it can between two bytes that no word holds, and the next
// piece goes on with it up to that line's end.
// Each piece after the first begins with the last bytes of the one before, at most
// Overlap and an eighth of the window, from a line's start (or, in a line parted, after
// a byte no word holds), as keep tells: a match across a piece's end that is no longer
// is found in one of the two. Each carries the file's number of its first line. Each
// piece is preceded in the buffer by PieceHead bytes the reader leaves free, so that
// its reader may put a lead in front.
class FileReader {
public:
    static constexpr std::size_t Window = std::size_t{1} << 20;
    static constexpr std::size_t PieceHead = 2;
    static constexpr std::size_t Overlap = std::size_t{4} << 10;

    FileReader(const std::string& path, std::string& buffer, std::size_t window = Window);
    ~FileReader();
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;

    // The next piece: Read while there is one (the last has text.last set); TooLarge when
    // the free memory cannot give the window (see MemoryRefuses), Unreadable when the
    // file cannot be opened or read. Not called again after the last piece or a failure.
    FileRead Next(FileText& text, std::uint64_t available);
    // The file's size, for the log of a refused file.
    std::int64_t Size() const;

private:
    int fd_ = -1;
    std::string& buffer_;
    std::size_t window_;
    std::int64_t offset_ = 0;  // where the file is read on
    std::size_t have_ = 0;     // bytes after the head: the rest of the last piece and those read since
    std::size_t handed_ = 0;   // the bytes of them handed on as the last piece
    std::size_t kept_ = 0;     // the last bytes of those that the next piece repeats
    int keptLines_ = 0;        // the line breaks among them
    bool parted_ = false;      // the last piece ended inside a line
    int before_ = -1;          // the file's byte before the next piece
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
