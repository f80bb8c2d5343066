#include <gtest/gtest.h>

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

// Pieces of a small window: together the file's bytes, each but the last ending at a
// line break (CR LF never parted), or, for a line longer than the window, after a
// blank where it holds one; each numbering its first line as the file does.
TEST(FileReader, PiecesEndAtLineBreaksAndNumberTheirLines) {
    TempDir dir;
    const struct {
        const char* name;
        std::string content;
    } rows[] = {
        {"LF", "ab\ncd\nef\ngh\nij\nkl\nmn\n"},
        {"CR LF", "ab\r\ncd\r\nef\r\ngh\r\nij\r\nkl\r\n"},
        {"lone CR", "ab\rcd\ref\rgh\rij\rkl\rmn"},
        // The window's last byte a CR, its LF the next window's first, no LF before it.
        {"CR LF across the window's end", "a,a,a,\r\nb\r\nZORK\r\n"},
        {"lone CR at the window's end", "a,a,a,\rb,b,b,\rc"},
        {"a line longer than the window", "a\n" + std::string(40, 'x') + "\nb\r\nc"},
        {"a long line with blanks", "ab cd ef gh ij kl mn\n"},
        {"a long line of UTF-8", "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\n"},
        {"no line break", std::string(30, 'y')},
        {"empty", ""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        dir.Write("a.sql", r.content);
        std::string buffer;
        FileReader reader(dir.File("a.sql"), buffer, 7);
        std::string joined;
        FileText text;
        do {
            ASSERT_EQ(reader.Next(text, 1u << 30), FileRead::Read);
            EXPECT_EQ(text.firstLine, 1 + static_cast<int>(CountLineBreaks(joined)));
            const std::string_view piece = text.View();
            if (!text.last) {
                ASSERT_FALSE(piece.empty());
                const bool breaks = piece.find_first_of("\r\n") != std::string_view::npos;
                const bool blanks = piece.find(' ') != std::string_view::npos;
                EXPECT_EQ(piece.back(), breaks ? piece.back() == '\r' ? '\r' : '\n' : blanks ? ' ' : piece.back());
                const std::size_t at = joined.size() + piece.size();
                EXPECT_FALSE(piece.back() == '\r' && at < r.content.size() && r.content[at] == '\n');
                EXPECT_NE(static_cast<unsigned char>(r.content[at]) & 0xC0, 0x80);  // not inside a character
            }
            joined += piece;
        } while (!text.last);
        EXPECT_EQ(joined, r.content);
    }
    std::string buffer;
    FileText text;
    FileReader gone(dir.File("gone.sql"), buffer);
    EXPECT_EQ(gone.Next(text, 1u << 30), FileRead::Unreadable);
    dir.Write("b.sql", std::string(100, 'z') + "\n");
    std::string empty;
    FileReader refused(dir.File("b.sql"), empty, 8);
    EXPECT_EQ(refused.Next(text, 50), FileRead::TooLarge);  // the window needs more than a tenth
    EXPECT_EQ(refused.Size(), 101);
    EXPECT_EQ(CountLineBreaks("a\r\nb\rc\n\nd"), 4u);
    EXPECT_EQ(CountLineBreaks("a\r"), 1u);
}

// Each piece after the first begins again with the last bytes of the one before, from a
// line's start or, in a line longer than the window, after a byte no word holds; its
// edges are the file's bytes just outside it, and its first line the file's number.
TEST(FileReader, PiecesRepeatALittleAndTellTheirEdges) {
    TempDir dir;
    std::string content;
    for (int i = 0; content.size() < 300; ++i)
        content += "x" + std::to_string(i % 10) + (i % 3 ? "\r\n" : "\n");
    content += std::string(100, 'a') + " b, c " + std::string(100, 'd') + "\n";
    content += std::string(150, 'e') + "\xC3\xA9" + std::string(150, 'f') + "\rg\r\n";
    dir.Write("a.sql", content);
    std::string buffer;
    FileReader reader(dir.File("a.sql"), buffer, 64);
    FileText text;
    std::size_t start = 0, keep = 0, pieces = 0, repeated = 0;
    do {
        ASSERT_EQ(reader.Next(text, 1u << 30), FileRead::Read);
        ++pieces;
        ASSERT_LE(text.size, 64u);
        ASSERT_LE(start + text.size, content.size());
        EXPECT_EQ(text.View(), std::string_view(content).substr(start, text.size));
        EXPECT_EQ(text.firstLine, 1 + static_cast<int>(CountLineBreaks(std::string_view(content).substr(0, start))));
        EXPECT_EQ(text.before, start > 0 ? static_cast<unsigned char>(content[start - 1]) : -1);
        const std::size_t end = start + text.size;
        EXPECT_EQ(text.after, text.last ? -1 : static_cast<unsigned char>(content[end]));
        EXPECT_EQ(text.last, end == content.size());
        ASSERT_LT(text.keep, text.size);
        EXPECT_LE(text.keep, 64u / 8);
        if (text.keep > 0) {
            ++repeated;
            const char b = content[end - text.keep - 1];
            EXPECT_TRUE(b == '\n' || b == '\r' || b == ' ' || b == ',' || static_cast<unsigned char>(b) >= 0x80)
                << static_cast<int>(b);
        }
        ASSERT_GT(end, start + keep);  // each piece holds bytes of its own
        keep = text.keep;
        start = end - keep;
    } while (!text.last);
    EXPECT_GT(pieces, 10u);
    EXPECT_GT(repeated, pieces / 3);  // not within a run of word characters
}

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
