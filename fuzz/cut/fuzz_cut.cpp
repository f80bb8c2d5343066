// The matcher of one file and its long-line cut: any bytes, any line length, every flag.
// Input: a flags byte (bit 0 whole words, 1 comments excluded, 2 case-insensitive, 3 and 4
// the clean-up of control characters and of blank lines), a byte that picks the
// expression, a repeat count, then the body; the file is the body repeated (so a short
// input makes lines over 1024 characters). The file's first hit is found as the folder
// search finds it, and must lie on one of the file's lines; for a literal, with comments
// counted and case-sensitive, it must be the first line that holds the literal as an
// accepted match. The
// cut of the body's lines read whole must give pieces in order that cover the line.
#include <algorithm>
#include <string>
#include <vector>

#include "FuzzTarget.h"
#include "core/regex/RegExpr.h"
#include "core/state/AppState.h"
#include "search/check/FileCheck.h"
#include "search/check/HitCheck.h"
#include "search/check/LineCheck.h"
#include "search/load/MemoText.h"

namespace {

struct Expression {
    const char* pattern;
    const char* literal;  // the text it matches when it is a plain literal that cannot overlap itself
};
const Expression kExpressions[] = {
    {"ZORK", "ZORK"},       {"select", "select"},   {"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},
    {"\xA0", nullptr},  // a stray byte
    {"^$", nullptr},        {"x*", nullptr},        {"[a-z]+[(]", nullptr},
    {"\\bend\\b", nullptr}, {"a.{0,40}b", nullptr}, {"o\\s*;$", nullptr},
    {"\\*/", "*/"},         {"--", nullptr},
};

int LineCount(std::string_view text) { return static_cast<int>(MemoLineViews(text).size()); }

// The first line holding the literal as a match the line check accepts (NUL, DEL and
// byte 255 read as blanks); 0 when none does.
int FirstLiteralLine(std::string_view text, std::string_view literal, bool whole) {
    std::string blanked(text);
    for (char& c : blanked) {
        const auto b = static_cast<unsigned char>(c);
        if (b == 0 || b == 127 || b == 255)
            c = ' ';
    }
    const std::vector<std::string_view> lines = MemoLineViews(blanked);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        for (std::size_t at = line.find(literal); at != std::string_view::npos;
             at = line.find(literal, at + literal.size())) {
            const std::size_t end = at + literal.size();
            if (!whole || !((at > 0 && IsWordChar(line[at - 1])) || (end < line.size() && IsWordChar(line[end]))))
                return static_cast<int>(i) + 1;
        }
    }
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3)
        return 0;
    const std::uint8_t flags = data[0];
    const Expression& expression = kExpressions[data[1] % std::size(kExpressions)];
    const int repeat = 1 + data[2] % 128;
    const std::string_view body = fuzz::Bytes(data + 3, size - 3);
    std::string content;
    for (int i = 0; i < repeat; ++i)
        content += body;
    if (content.size() > (std::size_t{1} << 20))
        content.resize(std::size_t{1} << 20);  // one window of the reader

    static AppState s;
    s.AvailableMemory = [] { return std::uint64_t{1} << 34; };
    TRegExpr& re = *s.SearchRegex;
    // As the window sets them: line anchors hold at every line of a file.
    re.SetModifierFlag(3, false);
    re.SetModifierFlag(5, true);
    re.SetModifierFlag(1, (flags & 4) != 0);
    re.AssignExpression(expression.pattern);

    // The cut of each line of the body, as the loader cuts a long one.
    for (const std::string_view line : MemoLineViews(body)) {
        bool gaveUp = false;
        const std::vector<std::size_t> starts = CutPlaces(re, line, gaveUp);
        if (!line.empty() && (starts.empty() || starts.front() != 0))
            fuzz::Fail("the first piece does not begin the line");
        if (!std::is_sorted(starts.begin(), starts.end()) || (!starts.empty() && starts.back() > line.size()))
            fuzz::Fail("pieces out of order or past the line");
    }

    Rec_Sel& rec = s.SelP1;
    ForgetMemo1(rec);
    rec.MemoOwner = rec.MemoName = rec.MemoTip = "@#@";
    rec.TIP = "FOLDER";
    rec.TIP_S = "F";
    rec.CurWhole = (flags & 1) != 0;
    rec.CurComments = (flags & 2) == 0;
    rec.SnapDelSpSmbSQL = (flags & 8) != 0;
    rec.SnapDelStrSpace = (flags & 16) != 0;
    rec.FolderPath = fuzz::WorkDir() + "/";
    rec.FullName = "f.sql";
    rec.NAME = rec.FullName;
    rec.LINE = 0;
    fuzz::WriteFile("f.sql", content);

    std::string buffer = content;
    FileText file{buffer.data(), buffer.size(), 1, true};
    std::string text;
    const FileVerdict verdict = FirstHitInFile(s, rec, file, text, {});
    int line = 0;
    if (verdict.decided) {
        line = verdict.line;
    } else if (verdict.lineCheck != SearchLoad::None) {
        const CheckPace pace;
        if (text.empty() ? ConfirmInMemo(s, rec, verdict.asTested, pace) : ConfirmInLines(s, rec, text, pace))
            line = rec.LINE;
    }
    if (line < 0 || line > LineCount(content))
        fuzz::Fail("a hit on a line the file does not have");
    if (expression.literal && rec.CurComments && (flags & 4) == 0 &&
        line != FirstLiteralLine(content, expression.literal, rec.CurWhole))
        fuzz::Fail("a literal's hit is not the first line that holds it");
    ForgetMemo1(rec);
    return 0;
}
