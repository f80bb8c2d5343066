/*
 * Builds the text of the result lists. CodeWidths and ApexWidths turn a record's running widths
 * and the hit count into column widths. CodeListLine, ApexTitleLine and ApexListLine then lay out
 * one row or one title with those widths through MarkupLine, colouring the columns. Padding counts
 * UTF-8 characters and never cuts a value.
 */
#include "search/list/ListLines.h"

#include <algorithm>

#include "core/lines/MarkupLine.h"
#include "core/state/RecSel.h"
#include "core/util/TextUtil.h"
#include "platform/text/Unicode.h"
#include "search/list/ObjTypes.h"

namespace {

int Chars(std::string_view s) { return static_cast<int>(utf8::Length(s)); }

std::string Blanks(int n) { return std::string(static_cast<std::size_t>(std::max(0, n)), ' '); }

// The note of a column hit: the parent kind from the stored type ("mat. view
// column" names a materialized view).
std::string ParentKind(const std::string& tip) {
    // Traced: "MAT. VIEW COLUMN" becomes "mat. view column", then "mat. view", then "materialized"
    // + " view".
    std::string kind = utf8::Lower(tip);
    const std::string suffix = " column";
    if (kind.size() >= suffix.size() && kind.compare(kind.size() - suffix.size(), suffix.size(), suffix) == 0)
        kind.erase(kind.size() - suffix.size());
    if (kind.rfind("mat.", 0) == 0)
        kind = "materialized" + kind.substr(4);
    return kind;
}

std::string CodeNotes(const CodeListRow& row) {
    MarkupLine notes;
    // At most one of these notes applies, chosen by TIP_S. The wrapped and materialized-view notes
    // below are added independently of it.
    if (row.TIP_S == "S" && row.NAME.rfind("BIN$", 0) == 0)
        notes.Text(Ink::Green, "  ( Object of RECYCLEBIN )");
    else if (row.TIP_S == "N" && row.LINE == 2)
        notes.Text(Ink::Green, "  ( found object name").Text(Ink::Olive, ", of RECYCLEBIN").Text(Ink::Green, " )");
    else if (row.TIP_S == "N")
        notes.Text(Ink::Green, "  ( found object name )");
    else if (row.TIP_S == "C")
        notes.Begin(Ink::Green)
            .Text("  ( found column name in ")
            .Value(ParentKind(row.TIP))
            .Text(": ")
            .Value(row.NMOB)
            .Text(" )")
            .End();
    if (row.WRAPPED == "Y")
        notes.Text(Ink::Red, "  ( Is Wrapped )");
    if (row.TIP == "MVIEW")
        notes.Text(Ink::Olive, "  ( Materialized View )");
    else if (row.TIP == "MVIEW LOG")
        notes.Text(Ink::Olive, "  ( Materialized View Log )");
    return notes.Str();
}

}  // namespace

std::string PadRight(std::string_view text, int width) { return std::string(text) + Blanks(width - Chars(text)); }

std::string PadLeft(std::string_view text, int width) { return Blanks(width - Chars(text)) + std::string(text); }

int Digits(long long n) { return static_cast<int>(std::to_string(n).size()); }

long long RoundHalfEven(long long num, long long den) {
    long long q = num / den;
    long long r = num % den;
    // C++ division truncates toward zero, so a negative remainder is moved into [0, den) with the
    // quotient lowered; e.g. -7/4 gives q -1, r -3, which become q -2, r 1.
    if (r < 0) {
        r += den;
        --q;
    }
    // Exact halves go to the even quotient: 6/4 gives q 1, r 2, so the result becomes 2, while
    // 10/4 gives q 2, r 2 and stays 2.
    if (2 * r > den || (2 * r == den && q % 2 != 0))
        ++q;
    return q;
}

std::string CentrTxt(std::string_view text, int width) {
    std::string r = PadRight(text, width);
    // extra counts the blanks beyond the trimmed text; e.g. "ab" at width 6 gives extra 4, so the
    // text is shifted right by two blanks: "  ab  ".
    const int extra = Chars(r) - Chars(Trim(text));
    if (extra > 1)
        r = PadRight(Blanks(extra / 2) + std::string(text), width);
    return r;
}

std::string FillSlots(std::string_view text, const std::array<std::string, 6>& values) {
    std::string out;
    std::size_t from = 0;
    for (auto p = text.find("<#"); p != std::string_view::npos; p = text.find("<#", p + 1)) {
        // A "<#" that is not followed by a digit from 1 to 6 and then "#>" stays as plain text,
        // and the search goes on from the next character.
        if (p + 5 > text.size() || text.substr(p + 3, 2) != "#>" || text[p + 2] < '1' || text[p + 2] > '6')
            continue;
        out.append(text.substr(from, p - from));
        out.append(values[static_cast<std::size_t>(text[p + 2] - '1')]);
        from = p + 5;
        // p + 4 here plus the loop's + 1 resumes the search just past the placeholder; e.g.
        // "a<#2#>b" with "X" as the second value gives "aXb".
        p += 4;
    }
    out.append(text.substr(from));
    return out;
}

CodeListWidths CodeWidths(const Rec_Sel& rec, int foundCount, std::string_view t4, std::string_view t5,
                          std::string_view t6) {
    CodeListWidths w;
    w.d = Digits(foundCount);
    // W4 fits the hit number, ". " and the type; e.g. 120 hits (d 3) with WidthTip 9 give at least
    // 15, or the title width + 1 if that is larger.
    w.W4 = std::max(Chars(t4) + 1, w.d + rec.WidthTip + 3);
    w.W5 = std::max(Chars(t5) + 1, rec.WidthName + 1);
    w.W6 = std::max(Chars(t6) + 1, rec.WidthOwner + 1);
    w.WidthOwner = rec.WidthOwner;
    return w;
}

std::string CodeListLine(int n, const CodeListWidths& w, const CodeListRow& row) {
    // The label's padding subtracts the number's width, so the number and the label together fill
    // W4. OWNER is padded to WidthOwner.
    const std::string number = PadLeft(std::to_string(n), w.d) + ". ";
    const std::string label = ObjTypeLabel(row.TIP);
    return MarkupLine()
        .Text(number)
        .Value(Ink::RedBold, label + Blanks(w.W4 - Chars(number) - Chars(label)))
        .Value(Ink::BlackBold, PadRight(row.NAME, w.W5))
        .Text(" ")
        .Value(Ink::BlueBold, PadRight(row.OWNER, w.WidthOwner))
        .Text(CodeNotes(row))
        .Str();
}

ApexListWidths ApexWidths(const Rec_Sel& rec, int foundCount, const std::array<std::string, 6>& titles) {
    ApexListWidths w;
    w.titles = titles;
    for (std::size_t i = 1; i < 6; ++i)
        w.titles[i] = " " + titles[i];
    const auto len = [&w](std::size_t i) { return Chars(w.titles[i]); };
    w.d = Digits(foundCount);
    w.f = Digits(rec.MaxAppId);
    w.W1 = std::max(len(0), w.d + w.f + 2);
    w.W2 = std::max(len(1), Digits(rec.MaxPageId));
    w.W3 = std::max(len(2), rec.WidthSequence);
    w.W4 = std::max(len(3), rec.WidthObjType + 1);
    w.W5 = std::max(len(4), rec.WidthUsType + 1);
    w.W6 = std::max(len(5), rec.WidthObjName + 1);
    return w;
}

std::string ApexTitleLine(std::string_view titleTemplate, const ApexListWidths& w) {
    const std::string t6 = Trim(w.titles[5]);
    // k is the number of blanks after the last title: (W6 minus the trimmed title's characters) /
    // 4, rounded half to even, and at least 1; e.g. W6 21 and a 9-character title give 3.
    const long long k = std::max<long long>(1, RoundHalfEven(w.W6 - Chars(t6), 4));
    return FillSlots(titleTemplate, {Blanks(w.d) + w.titles[0], w.titles[1], w.titles[2], CentrTxt(w.titles[3], w.W4),
                                     CentrTxt(w.titles[4], w.W5), Blanks(5) + t6 + Blanks(static_cast<int>(k))});
}

std::string ApexListLine(int n, const ApexListWidths& w, const Rec_Sel& rec) {
    const std::string number = PadLeft(std::to_string(n), w.d) + ".  ";
    // The first column has always counted its colour tag (four characters) in its width.
    constexpr int kTagChars = 4;
    // The application id is left-padded to f digits and then right-padded to what remains of W1.
    // PAGE_ID and SEQUENCE are padded to two less than W2 and W3, next to the separating blanks
    // written around them.
    return MarkupLine()
        .Text(number)
        .Text(Ink::RedBold, PadRight(PadLeft(std::to_string(rec.APP_ID), w.f), w.W1 - Chars(number) - kTagChars))
        .Text(Ink::BlueBold, " " + PadLeft(std::to_string(rec.PAGE_ID), w.W2 - 2))
        .Text(" ")
        .Value(Ink::BlueBold, PadLeft(rec.SEQUENCE, w.W3 - 2))
        .Text(" ")
        .Begin(Ink::BlackBold)
        .Text("   ")
        .Value(PadRight(rec.OBJTYPE, w.W4))
        .End()
        .Value(Ink::BlueBold, PadRight(rec.US_TYPE, w.W5))
        .Value(Ink::BlackBold, PadRight(rec.OBJNAME, w.W6))
        .Text(" ")
        .Str();
}
