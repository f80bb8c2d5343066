#include <gtest/gtest.h>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#endif

#include <random>
#include <string>

#include "core/state/AppState.h"
#include "search/load/FileLoader.h"
#include "search/load/MemoText.h"
#include "support/RecordingLineSink.h"
#include "support/RecordingPanels.h"
#include "support/TempDir.h"

namespace {

TEST(MemoryGuard, OnlyARatioAboveTheLimitIsRefused) {
    const struct {
        const char* name;
        std::uint64_t size, available;
        bool search, viewer;  // refused
    } rows[] = {
        {"small", 1, 1000, false, false},
        {"exactly a tenth", 100, 1000, false, true},
        {"0.095: searched, not shown", 95, 1000, false, true},
        {"exactly 0.09", 90, 1000, false, false},
        {"just above a tenth", 101, 1000, true, true},
        {"larger than the memory", 5000, 1000, true, true},
        {"free memory unknown", 5000, 0, false, false},
        {"huge figures", (std::uint64_t{1} << 60) / 10, std::uint64_t{1} << 60, false, true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(MemoryRefuses(r.size, r.available, false), r.search);
        EXPECT_EQ(MemoryRefuses(r.size, r.available, true), r.viewer);
    }
    EXPECT_EQ(ParseMemAvailable("MemTotal:  100 kB\nMemFree: 5 kB\nMemAvailable:    2048 kB\n"), 2048u * 1024);
    EXPECT_EQ(ParseMemAvailable("MemTotal:  100 kB\n"), 0u);
    EXPECT_GT(AvailableMemory(AppState()), 0u);  // this machine's own figure
}

TEST(ReadFileText, TheBytesAsTheyAreOrWhyNot) {
    TempDir dir;
    dir.Write("a.sql", std::string("x\0y\r\nz", 6));
    std::string buffer;
    FileText text;
    std::int64_t size = 0;
    int measured = 0;
    const auto count = [&] { ++measured; };
    ASSERT_EQ(ReadFileText(dir.File("a.sql"), 1u << 30, false, buffer, text, size, count), FileRead::Read);
    EXPECT_EQ(text.View(), std::string_view("x\0y\r\nz", 6));  // nothing changed: the matcher decides
    EXPECT_EQ(text.firstLine, 1);
    EXPECT_TRUE(text.last);
    EXPECT_EQ(measured, 0);  // a small file is read at once
    ASSERT_EQ(ReadFileText(dir.File("a.sql"), 1u << 30, true, buffer, text, size, count), FileRead::Read);
    EXPECT_EQ(text.size, 6u);
    EXPECT_EQ(measured, 1);

    EXPECT_EQ(ReadFileText(dir.File("a.sql"), 10, true, buffer, text, size, count), FileRead::TooLarge);
    EXPECT_EQ(size, 6);
    EXPECT_EQ(measured, 1);
    EXPECT_EQ(text.size, 0u);
    EXPECT_EQ(ReadFileText(dir.File("gone.sql"), 1u << 30, false, buffer, text, size), FileRead::Unreadable);
    EXPECT_EQ(UnreadFileView(FileRead::Unreadable, "p", -1), (MemoLines{"The file cannot be read.", "File p"}));
}

// Windows of a small size: together the file's bytes, each but the last ending at a
// line's end (CR LF never parted) and holding at least one line, however long (the
// window grows for it); each numbers its first line as the file does and tells the
// file's bytes just outside it.
TEST(FileReader, WindowsAreWholeLines) {
    TempDir dir;
    const struct {
        const char* name;
        std::string content;
    } rows[] = {
        {"LF", "ab\ncd\nef\ngh\nij\nkl\nmn\n"},
        {"CR LF", "ab\r\ncd\r\nef\r\ngh\r\nij\r\nkl\r\n"},
        {"lone CR", "ab\rcd\ref\rgh\rij\rkl\rmn"},
        // The window's last byte a CR, its LF the next window's first.
        {"CR LF across the window's end", "a,a,a,\r\nb\r\nZORK\r\n"},
        {"lone CR at the window's end", "a,a,a,\rb,b,b,\rc"},
        {"a line longer than the window", "a\n" + std::string(40, 'x') + "\nb\r\nc"},
        {"a long line of UTF-8", "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\nx\n"},
        {"a long line ending in CR LF", std::string(20, 'y') + "\r\n" + std::string(20, 'z') + "\r\n"},
        {"no line break", std::string(30, 'y')},
        {"empty", ""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        dir.Write("a.sql", r.content);
        std::string buffer;
        FileReader reader(buffer, 7);
        ASSERT_EQ(reader.Open(dir.File("a.sql")), FileRead::Read);
        std::size_t start = 0;
        FileText text;
        do {
            ASSERT_EQ(reader.Next(text, 1u << 30), FileRead::Read);
            const std::string_view piece = text.View();
            const std::size_t end = start + piece.size();
            ASSERT_LE(end, r.content.size());
            EXPECT_EQ(piece, std::string_view(r.content).substr(start, piece.size()));
            EXPECT_EQ(text.firstLine,
                      1 + static_cast<int>(CountLineBreaks(std::string_view(r.content).substr(0, start))));
            EXPECT_EQ(text.before, start > 0 ? static_cast<unsigned char>(r.content[start - 1]) : -1);
            EXPECT_EQ(text.last, end == r.content.size());
            EXPECT_EQ(text.after, text.last ? -1 : static_cast<unsigned char>(r.content[end]));
            if (!text.last) {
                ASSERT_FALSE(piece.empty());
                // A line's end; a window grows only for a first line that does not fit.
                EXPECT_TRUE(piece.back() == '\n' || (piece.back() == '\r' && r.content[end] != '\n'));
                if (piece.size() > 8) {
                    EXPECT_GE(piece.find_first_of("\r\n") + 2, 8u);
                }
            }
            start = end;
        } while (!text.last);
        EXPECT_EQ(start, r.content.size());
    }
}

// A file needs the memory its own read takes: a small one is read with little free memory,
// a window of short lines is refused only where a tenth of the free memory cannot give
// it, a long line takes memory as long as itself, and a file read whole its size.
TEST(FileReader, MemoryForWhatTheReadTakes) {
    TempDir dir;
    dir.Write("small.sql", "x := 1;");
    dir.Write("lines.sql", std::string(100, 'z') + "\n" + std::string(100, 'z') + "\n");
    dir.Write("long.sql", "a\n" + std::string(300, 'l') + "\nb\n");
    const auto read = [&](const char* name, std::size_t window, std::uint64_t available, bool all = false) {
        std::string buffer;
        FileReader reader(buffer, window);
        EXPECT_EQ(reader.Open(dir.File(name)), FileRead::Read);
        FileText text;
        std::string joined;
        for (;;) {
            const FileRead r = all ? reader.All(text, available) : reader.Next(text, available);
            if (r != FileRead::Read)
                return std::string(r == FileRead::TooLarge ? "too large " + std::to_string(reader.Size())
                                                           : "unreadable");
            joined += text.View();
            if (text.last)
                return joined;
        }
    };
    // The file and one byte that tells its end, after the room left in front: not a window.
    EXPECT_EQ(read("small.sql", FileReader::Window, 10 * (FileReader::Head + 8)), "x := 1;");
    EXPECT_EQ(read("small.sql", FileReader::Window, 10 * (FileReader::Head + 8) - 1), "too large 7");
    EXPECT_EQ(read("lines.sql", 120, 1240), std::string(100, 'z') + "\n" + std::string(100, 'z') + "\n");
    EXPECT_EQ(read("lines.sql", 120, 1200), "too large 202");
    // The long line grows the window to twice 64 and more, never beyond the file.
    EXPECT_EQ(read("long.sql", 64, 1u << 20), "a\n" + std::string(300, 'l') + "\nb\n");
    EXPECT_EQ(read("long.sql", 64, 3100), "a\n" + std::string(300, 'l') + "\nb\n");
    EXPECT_EQ(read("long.sql", 64, 2900), "too large 305");
    EXPECT_EQ(read("long.sql", 8, 3100, true), "a\n" + std::string(300, 'l') + "\nb\n");
    EXPECT_EQ(read("long.sql", 8, 3000, true), "too large 305");

    std::string buffer;
    FileReader gone(buffer);
    EXPECT_EQ(gone.Open(dir.File("gone.sql")), FileRead::Unreadable);
    EXPECT_EQ(CountLineBreaks("a\r\nb\rc\n\nd"), 4u);
    EXPECT_EQ(CountLineBreaks("a\r"), 1u);
}

#ifndef _WIN32
// A file under another process's write lease (as a file server takes one) is read once
// the holder lets it go, which the open asked it to do; Stop is heard while the reader
// waits.
TEST(FileReader, AFileUnderALeaseIsReadOnceTheHolderLetsGo) {
    TempDir dir;
    dir.Write("a.sql", "zebra;\n");
    const std::string path = dir.File("a.sql");
    // The holder: a child that takes the lease, says so through a pipe, and lets go
    // 300 ms after it was asked to (or never).
    const auto hold = [&](bool letGo, int& ready) -> pid_t {
        int fds[2];
        if (::pipe(fds) != 0)
            return -1;
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(fds[0]);
            sigset_t io;
            sigemptyset(&io);
            sigaddset(&io, SIGIO);
            sigprocmask(SIG_BLOCK, &io, nullptr);
            const int fd = ::open(path.c_str(), O_RDONLY);
            const char ok = fd >= 0 && ::fcntl(fd, F_SETLEASE, F_WRLCK) == 0 ? 'y' : 'n';
            (void)!::write(fds[1], &ok, 1);
            int sig = 0;
            sigwait(&io, &sig);
            if (!letGo)
                for (;;)
                    ::pause();
            ::usleep(300000);
            ::fcntl(fd, F_SETLEASE, F_UNLCK);
            ::_exit(0);
        }
        ::close(fds[1]);
        char ok = 'n';
        if (::read(fds[0], &ok, 1) != 1)
            ok = 'n';
        ::close(fds[0]);
        ready = ok == 'y';
        return child;
    };
    for (const bool letGo : {true, false}) {
        SCOPED_TRACE(letGo ? "the holder lets go" : "Stop while waiting");
        int ready = 0;
        const pid_t child = hold(letGo, ready);
        ASSERT_GT(child, 0);
        if (!ready) {
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
            GTEST_SKIP() << "this file system or user cannot take a lease";
        }
        int asked = 0;
        std::string buffer;
        FileReader reader(buffer);
        const FileRead opened = reader.Open(path, [&] { return letGo || ++asked < 5; });
        if (letGo) {
            ASSERT_EQ(opened, FileRead::Read);
            FileText text;
            ASSERT_EQ(reader.Next(text, 1u << 30), FileRead::Read);
            EXPECT_EQ(text.View(), "zebra;\n");
        } else {
            EXPECT_EQ(opened, FileRead::Stopped);
            EXPECT_EQ(asked, 5);
            ::kill(child, SIGKILL);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
    }
}
#endif

// The count agrees with a plain reading of the text byte by byte, wherever CR, LF and
// CR LF stand among the eight-byte steps.
TEST(CountLineBreaks, AgreesWithAPlainReading) {
    std::mt19937 gen(7);
    const char bytes[] = {'\r', '\n', 'x', '\r', '\n', ' '};
    for (int n = 0; n < 2000; ++n) {
        std::string text(gen() % 40, 'x');
        for (char& c : text)
            c = bytes[gen() % 6];
        std::size_t plain = 0;
        for (std::size_t i = 0; i < text.size(); ++i)
            plain += text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'));
        SCOPED_TRACE(testing::PrintToString(text));
        ASSERT_EQ(CountLineBreaks(text), plain);
    }
}

}  // namespace
