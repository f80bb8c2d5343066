// Lines over 1024 characters through the folder search: the loader cuts them into pieces
// around their matches, and the hit is the file's own line as the whole line decides it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "search/criteria/Criteria.h"
#include "search/folder/FolderSearch.h"
#include "support/CodeSearchFixture.h"
#include "support/RepeatText.h"

namespace {

struct Flags {
    bool regex = false;
    bool whole = false;
    bool comments = true;  // matches in comments count
    bool caseSensitive = true;
};

std::string FlagText(const Flags& f) {
    std::string t;
    t += f.regex ? " -e" : "";
    t += f.whole ? " -w" : "";
    t += f.comments ? "" : " -c";
    t += f.caseSensitive ? "" : " -i";
    return t.empty() ? " (no flag)" : t;
}

// Every combination of the four flags.
std::vector<Flags> AllFlags() {
    std::vector<Flags> all;
    for (int bits = 0; bits < 16; ++bits)
        all.push_back({(bits & 1) != 0, (bits & 2) != 0, (bits & 4) == 0, (bits & 8) == 0});
    return all;
}

class LongLines : public CodeSearchTest {
protected:
    // The stored rows of a folder search for text over one file f.sql holding content.
    std::vector<std::string> SearchFile(const std::string& content, const std::string& text, const Flags& f) {
        tree.Write("f.sql", content);
        state.FolderOnly = true;
        state.ExtraSearchDir = tree.Path().string();
        state.SelP1.SnapAddSrh = true;
        // As the window sets them: line anchors hold at every line of a file.
        state.SearchRegex->SetModifierFlag(3, false);
        state.SearchRegex->SetModifierFlag(5, true);
        state.OptTipLIKE_P1T1 = f.regex ? CritKindRegexp : 0;
        state.OptCase_P1T1 = f.caseSensitive;
        EXPECT_TRUE(Criteria(text, 1, f.whole, f.comments));
        NewSearch();
        EXPECT_TRUE(RunFolderSearch(state, *code));
        return Rows();
    }
    std::vector<std::string> At(int line) {
        if (line == 0)
            return {};
        return {"F FOLDER " + tree.Path().string() + "/.f.sql:" + std::to_string(line)};
    }

    TempDir tree;
};

}  // namespace

// Bytes that are not UTF-8 (a Latin-1 file: no-break spaces, accented letters) count one
// character each, before and after the cut, whatever the flags.
TEST_F(LongLines, StrayBytesAroundTheCut) {
    const std::string a0(1030, '\xA0');
    const struct {
        const char* name;
        std::string content;
        int line;
    } rows[] = {
        {"Latin-1 line, continuation bytes before each match", std::string(1030, '\x80') + "ZORK" + a0 + "ZORK\n", 1},
        {"accented letters, LF", "x := 1;\n" + std::string(1100, '\xE9') + " ZORK := 2;\n", 2},
        {"no-break spaces, CR LF", "x := 1;\r\n" + a0 + "ZORK" + a0 + "\r\n", 2},
        {"no-break spaces, CR only", "x := 1;\r" + a0 + " ZORK;\r", 2},
        {"a stray lead byte and a broken sequence before the match",
         Repeated("\xC3 \xE2\x82 \xF0\x9F\x98 ", 300) + "ZORK\n", 1},
        {"stray bytes mixed with whole characters", Repeated("\xC3\xA9\xA9\xA0", 400) + "ZORK;\n", 1},
        {"the match at the line's first byte", "ZORK" + a0 + ";\n", 1},
        {"the match at the line's last byte, no break after it", a0 + a0 + "ZORK", 1},
        {"the match at the line's last byte, CR LF", "x\r\n" + a0 + a0 + "ZORK\r\n", 2},
        {"no match: nothing to cut", a0 + " ZOR K\n", 0},
    };
    for (const auto& r : rows)
        for (const Flags& f : AllFlags()) {
            SCOPED_TRACE(r.name + FlagText(f));
            EXPECT_EQ(SearchFile(r.content, "ZORK", f), At(r.line));
        }
}

// The whole-word, case and comment tests see the line's own characters around a match,
// not the edge of the piece the cut left it in.
TEST_F(LongLines, AMatchIsJudgedAmongItsLinesNeighbours) {
    const std::string a1100(1100, 'a');
    const struct {
        const char* name;
        std::string content;
        const char* text;
        Flags flags;
        int line;
    } rows[] = {
        {"a word character after the match, LF",
         "x := 1;\n" + a1100 + " selectx := 2;\n",
         "select",
         {.whole = true},
         0},
        {"a word character after the match, CR LF",
         "x := 1;\r\n" + a1100 + " selectx := 2;\r\n",
         "select",
         {.whole = true},
         0},
        {"a word character after the match, CR only",
         "x := 1;\r" + a1100 + " selectx := 2;\r",
         "select",
         {.whole = true},
         0},
        {"case-insensitive",
         "x := 1;\n" + a1100 + " SELECTx := 2;\n",
         "select",
         {.whole = true, .caseSensitive = false},
         0},
        {"outside comments", "x := 1;\n" + a1100 + " selectx := 2;\n", "select", {.whole = true, .comments = false}, 0},
        {"a word character before the match", a1100 + " xselect := 2;\n", "select", {.whole = true}, 0},
        {"every match joined", a1100 + Repeated(" selectx", 200) + "\n", "select", {.whole = true}, 0},
        {"a whole word after joined ones",
         a1100 + Repeated(" selectx", 200) + " select;\n",
         "select",
         {.whole = true},
         1},
        {"a whole word", "x := 1;\n" + a1100 + " select := 2;\n", "select", {.whole = true}, 2},
        {"a whole word at the line's last byte", "x := 1;\r\n" + a1100 + " select\r\n", "select", {.whole = true}, 2},
        {"a whole word at the line's first byte", "select " + a1100 + " selectx\n", "select", {.whole = true}, 1},
        {"no whole words: the joined match counts", "x := 1;\n" + a1100 + " selectx := 2;\n", "select", {}, 2},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name + FlagText(r.flags));
        EXPECT_EQ(SearchFile(r.content, r.text, r.flags), At(r.line));
    }
}

// Outside comments the first match in code decides, however many matches in comments
// come before it on the line.
TEST_F(LongLines, AMatchInCodeAfterManyInComments) {
    const std::string block = "/* " + Repeated("ZORK ", 300) + "*/";
    const std::string big = "/* " + Repeated("ZORK ", 500000) + "*/";  // 2.5 MB, read in windows
    const struct {
        const char* name;
        std::string content;
        bool whole;
        int line;
    } rows[] = {
        {"the 301st match, in code", block + " ZORK;\n", false, 1},
        {"the 301st match, in code, whole words", block + " ZORK;\r\n", true, 1},
        {"on the second line", "x := 1;\n" + block + " ZORK;\n", false, 2},
        {"after a block that opened on the line before", "/* open\n" + Repeated("ZORK ", 300) + "*/ ZORK;\n", false, 2},
        {"CR only", "x := 1;\r" + block + " ZORK;\r", false, 2},
        {"all in comments", block + " x;\n", false, 0},
        {"the last one in a line comment", block + " x; -- ZORK\n", false, 0},
        {"the last one in a second block", block + " x; /* ZORK */\n", false, 0},
        {"a comment line of megabytes, the match in code at its end", big + " ZORK;\n", false, 1},
        {"a comment line of megabytes, none in code", big + " x;\n", false, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(SearchFile(r.content, "ZORK", {.whole = r.whole, .comments = false}), At(r.line));
    }
}

// A match of the whole text that begins after the last line's break lies on no line.
TEST_F(LongLines, NoHitAfterTheLastLine) {
    const struct {
        const char* name;
        std::string content;
        Flags flags;
        int line;
    } rows[] = {
        {"LF", "abc\ndef\n", {.regex = true}, 0},
        {"CR LF", "abc\r\ndef\r\n", {.regex = true}, 0},
        {"CR only", "abc\rdef\r", {.regex = true}, 0},
        {"no break at the end", "abc\ndef", {.regex = true}, 0},
        {"after a long line", std::string(1100, 'a') + "\n", {.regex = true}, 0},
        {"outside comments", "abc\ndef\n", {.regex = true, .comments = false}, 0},
        {"whole words", "abc\ndef\n", {.regex = true, .whole = true}, 0},
        {"an empty line", "abc\n\ndef\n", {.regex = true}, 2},
        {"an empty line, CR LF", "abc\r\n\r\ndef\r\n", {.regex = true}, 2},
        {"an empty line after a long line", std::string(1100, 'a') + "\n\nb\n", {.regex = true}, 2},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name + FlagText(r.flags));
        EXPECT_EQ(SearchFile(r.content, "^$", r.flags), At(r.line));
    }
}

// Outside comments a cut line's pieces are read with the comments of the whole line: a
// match far into it is in a comment exactly when the line puts it in one.
TEST_F(LongLines, AFarMatchIsJudgedByTheCommentsBeforeIt) {
    const std::string a1100(1100, 'a');
    const struct {
        const char* name;
        std::string content;
        int line;
    } rows[] = {
        {"in a block far in, then in code", "x; /* " + a1100 + " ZORK */ " + a1100 + " ZORK;\n", 1},
        {"only in a block far in", "x; " + a1100 + " /* ZORK */ " + a1100 + " y;\n", 0},
        {"in code far in, a line comment after it", "x; " + a1100 + " ZORK; -- " + a1100 + " ZORK\n", 1},
        {"only in a line comment far in", "x; " + a1100 + " -- ZORK " + a1100 + " ZORK\n", 0},
        {"a block from the line before closes far in, then code",
         "/* open\n" + a1100 + " ZORK */ " + a1100 + " ZORK;\n", 2},
        {"a block from the line before closes after the match", "/* open\n" + a1100 + " ZORK " + a1100 + " */ y;\n", 0},
        {"a block opens after a far match in code", "x; " + a1100 + " ZORK /* " + a1100 + " ZORK */\n", 1},
    };
    for (const auto& r : rows)
        for (const bool whole : {false, true}) {
            SCOPED_TRACE(std::string(r.name) + (whole ? ", whole words" : ""));
            EXPECT_EQ(SearchFile(r.content, "ZORK", {.whole = whole, .comments = false}), At(r.line));
        }
}
