// The folder check of one file read in small windows against the same file read whole:
// the hit line (or no hit) must be the same, whatever the bytes, the expression, the
// flags and where the windows' edges fall. Input: a flags byte (bit 0 whole words, 1
// comments excluded, 2 case-insensitive, 3 and 4 the clean-up of control characters and
// of blank lines), a byte that sets the window (16 to 526 bytes), a byte that picks an
// expression (from 0xE0 on: the expression is the next 1 to 32 bytes of the input), a
// repeat count, then the body; the file is the body repeated.
#include <cstdint>
#include <string>

#include "FuzzTarget.h"
#include "core/regex/RegExpr.h"
#include "core/state/AppState.h"
#include "search/folder/FileHits.h"
#include "search/folder/FolderSearch.h"
#include "search/load/MemoText.h"

namespace {

const char* const kExpressions[] = {
    "ZORK",
    "select",
    "\\bend\\b",
    "^create",
    "end;$",
    "\\Acreate",
    "end;\\s*\\Z",
    ";\\s*ZQXV",
    "END;\\s*/",
    "[^x]y",
    "a.{0,40}b",
    "^$",
    "x*",
    "\\BORK",
    "ZORK\\b",
    "o\\s*;$",
    "\\*/",
    "--",
    "[a-z]+[(]",
    "(\\w)\\1",
    "\\s",
    "\\w+ \\w+",
    "ZO QU",
    "\\r\\n\\Z",
    "$",
    "^",
    "e\\b",
    "\\bx",
    "\xC3\xA9t\xC3\xA9",
    "\xA0",
    "[\\r\\n]x",
    "\\D",
    "ZORK|a\\s",
};
constexpr std::size_t kCount = sizeof kExpressions / sizeof kExpressions[0];

int LineCount(std::string_view text) { return static_cast<int>(MemoLineViews(text).size()); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4)
        return 0;
    const std::uint8_t flags = data[0];
    const std::size_t window = 16 + 2 * std::size_t{data[1]};
    std::size_t at = 3;
    std::string pattern;
    if (data[2] >= 0xE0) {
        const std::size_t length = 1 + (data[2] - 0xE0u);
        if (size < at + length + 1)
            return 0;
        pattern.assign(reinterpret_cast<const char*>(data + at), length);
        at += length;
    } else {
        pattern = kExpressions[data[2] % kCount];
    }
    const int repeat = 1 + data[at++] % 64;
    const std::string_view body = fuzz::Bytes(data + at, size - at);
    std::string content;
    for (int i = 0; i < repeat && content.size() < 65536; ++i)
        content += body;

    static AppState s;
    s.AvailableMemory = [] { return std::uint64_t{1} << 34; };
    TRegExpr& re = *s.SearchRegex;
    // As the window sets them: line anchors hold at every line of a file.
    re.SetModifierFlag(3, false);
    re.SetModifierFlag(5, true);
    re.SetModifierFlag(1, (flags & 4) != 0);
    try {
        re.AssignExpression(pattern);
        re.CompilePattern();
    } catch (const ERegExpr&) {
        return 0;  // the criteria refuse it before any search
    }

    Rec_Sel& rec = s.SelP1;
    rec.TIP = "FOLDER";
    rec.TIP_S = "F";
    rec.CurWhole = (flags & 1) != 0;
    rec.CurComments = (flags & 2) == 0;
    rec.SnapDelSpSmbSQL = (flags & 8) != 0;
    rec.SnapDelStrSpace = (flags & 16) != 0;
    fuzz::WriteFile("f.sql", content);
    FillFileHit(rec, s.LongValueList, fuzz::WorkDir() + "/", "f.sql");
    rec.NAME = rec.FullName;

    const auto answer = [&](std::size_t w) {
        rec.MemoOwner = rec.MemoName = rec.MemoTip = "@#@";
        rec.LINE = 0;
        s.StopFlag = false;
        FileBuffers buffers;
        return FirstHitOfFile(s, rec, buffers, w);
    };
    const FileAnswer whole = answer(content.size() + 1);
    const FileAnswer windows = answer(window);
    if (!whole.read || !windows.read)
        fuzz::Fail("a file was not read");
    if (whole.line < 0 || whole.line > LineCount(content))
        fuzz::Fail("a hit on a line the file does not have");
    if (windows.line != whole.line) {
        std::fprintf(stderr, "window %zu, expression \"%s\": line %d read in windows, %d read whole\n", window,
                     pattern.c_str(), windows.line, whole.line);
        fuzz::Fail("the windows answer otherwise than the whole file");
    }
    s.LongValueList.clear();
    return 0;
}
