/*
 * Checks how memo text is split into lines and joined, and a byte-substring test. SplitMemoText
 * ends a line at CR LF, at LF or at a lone CR. MemoText and MemoTextInto put CR LF after every
 * line. The two sides are tied by requiring CrLfText of any input to equal the join of its split
 * lines. HoldsBytes is checked against std::string_view::find.
 */
#include <gtest/gtest.h>

#include "search/load/MemoText.h"

namespace {

// A closing break adds no line, yet a text that is only "\n" still gives one empty line. LF
// followed by CR is two breaks, so "a\n\rb" has an empty middle line.
TEST(SplitMemoText, LinesEndAtCrLfLfOrALoneCr) {
    const struct {
        const char* name;
        const char* text;
        MemoLines lines;
    } rows[] = {
        {"empty", "", {}},
        {"one line without a break", "a", {"a"}},
        {"a closing break adds no line", "a\r\n", {"a"}},
        {"LF", "a\nb", {"a", "b"}},
        {"CR LF", "a\r\nb\r\n", {"a", "b"}},
        {"lone CR", "a\rb", {"a", "b"}},
        {"LF CR is two breaks", "a\n\rb", {"a", "", "b"}},
        {"empty lines kept", "a\n\n\nb", {"a", "", "", "b"}},
        {"only a break", "\n", {""}},
        {"CR CR LF", "a\r\r\nb", {"a", "", "b"}},
        {"closing lone CR", "a\r", {"a"}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(SplitMemoText(r.text), r.lines);
        // The whole text the search tests before splitting is the lines' own.
        EXPECT_EQ(CrLfText(r.text), MemoText(r.lines));
    }
}

TEST(MemoText, EveryLineEndsInCrLf) {
    EXPECT_EQ(MemoText({"a", "", "b"}), "a\r\n\r\nb\r\n");
    EXPECT_EQ(MemoText({}), "");
    // A reused buffer holds the new text only, shorter or longer than the one before.
    std::string out = "an older, longer text\r\n";
    // The reused buffer ends up holding the new text only, whether it is shorter or longer than
    // what it held before.
    MemoTextInto({"a", "b"}, out);
    EXPECT_EQ(out, "a\r\nb\r\n");
    MemoTextInto({}, out);
    EXPECT_EQ(out, "");
    MemoTextInto({std::string(300, 'x')}, out);
    EXPECT_EQ(out, std::string(300, 'x') + "\r\n");
    // Trailing blanks and control characters are stripped together, so " \x01" becomes empty.
    EXPECT_EQ(TrimRightCtl("x := 1;  \t\r\n"), "x := 1;");
    EXPECT_EQ(TrimRightCtl(" \x01"), "");
}

TEST(HoldsBytes, FindsTheNeedleWhereverItsRarestByteStands) {
    const struct {
        const char* text;
        const char* needle;
        bool holds;
    } rows[] = {
        {"", "", true},
        {"abc", "", true},
        {"", "end", false},
        {"en", "end", false},
        {"end", "end", true},
        {"the end", "end", true},
        {"ende", "end", true},
        {"eeeend", "eend", true},
        {"pending; append", "endx", false},
        {"gc_max_storage_varchar2_len", "varchar2", true},
        {"varchar", "varchar2", false},
        {"xq", "qx", false},
        {"zzqx", "qx", true},
        {"x\r\ny", "\r\ny", true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.text) + " / " + r.needle);
        // An empty needle is always found, and byte order matters: "xq" does not hold "qx".
        EXPECT_EQ(HoldsBytes(r.text, r.needle), r.holds);
        EXPECT_EQ(std::string_view(r.text).find(r.needle) != std::string_view::npos, r.holds);
    }
}

}  // namespace
