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
// line. A file comes whole today (firstLine 1, last set); a reader of bounded pieces
// hands on one piece after the other, each beginning a line, and every line number
// the matcher gives stays the file's.
struct FileText {
    char* data = nullptr;
    std::size_t size = 0;
    int firstLine = 1;
    bool last = true;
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
