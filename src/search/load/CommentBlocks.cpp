#include "search/load/CommentBlocks.h"

#include <cstring>
#include <string>

#include "core/state/RecSel.h"

void MakeBMTable(SkipTable& table, std::string_view pattern) {
    const int length = static_cast<int>(pattern.size());
    table.fill(length);
    for (int i = length - 1; i >= 0; --i) {
        int& entry = table[static_cast<unsigned char>(pattern[static_cast<std::size_t>(i)])];
        if (entry == length)
            entry = length - 1 - i;
    }
}

int BMSearch2(int start, std::string_view text, std::string_view pattern, const SkipTable& table) {
    if (start < 1 || pattern.size() != 2)
        return 0;
    const auto at = [&](std::size_t a) { return static_cast<unsigned char>(text[a - 1]); };
    const auto first = static_cast<unsigned char>(pattern[0]);
    const auto second = static_cast<unsigned char>(pattern[1]);
    std::size_t a = static_cast<std::size_t>(start) + 1;
    while (a <= text.size()) {
        if (at(a) == second) {
            if (at(a - 1) == first)
                return static_cast<int>(a - 1);
            a += 1;
        } else {
            // Never 0 here: only the second character has a zero entry.
            a += static_cast<std::size_t>(table[at(a)]);
        }
    }
    return 0;
}

const CommentDelimiters& CommentSkipTables() {
    static const CommentDelimiters tables = [] {
        CommentDelimiters t{};
        MakeBMTable(t.start, "/*");
        MakeBMTable(t.end, "*/");
        MakeBMTable(t.line, "--");
        return t;
    }();
    return tables;
}

namespace {

void ExpandTabs(std::string& line, int tabWidth) {
    if (line.find('\t') == std::string::npos)
        return;
    std::string out;
    out.reserve(line.size() + 8);
    for (char c : line) {
        if (c == '\t')
            out.append(static_cast<std::size_t>(tabWidth), ' ');
        else
            out += c;
    }
    line.swap(out);
}

}  // namespace

void FrmLstCmnt(Rec_Sel& rec, int tabWidth, const std::function<bool()>& keepOn) {
    const CommentDelimiters& t = CommentSkipTables();
    rec.CmtBlockFirstLine.assign(1, 0);
    rec.CmtBlockLastLine.assign(1, 0);
    rec.CmtBlockCount = 0;
    int pendingFirst = 0;
    int pendingLast = CmtBlockNone;
    const auto enterPending = [&] {
        if (pendingFirst == 0)
            return;
        rec.CmtBlockFirstLine.push_back(pendingFirst);
        rec.CmtBlockLastLine.push_back(pendingLast);
        ++rec.CmtBlockCount;
    };

    bool inside = false;
    int lineNo = 0;
    std::size_t read = 0;  // bytes since keepOn was last asked
    for (std::string& line : rec.Memo1) {
        ++lineNo;
        read += line.size();
        if (keepOn && read >= (std::size_t{1} << 20)) {
            read = 0;
            if (!keepOn())
                return;
        }
        ExpandTabs(line, tabWidth);
        // Every delimiter holds a '*' or a '-': a line without them starts and ends nothing.
        if (!std::memchr(line.data(), '*', line.size()) && !std::memchr(line.data(), '-', line.size()))
            continue;
        // The line is searched in place: no delimiter runs past its end.
        const std::string_view s = line;
        // Each delimiter's next position is kept and searched again only once the scan has
        // passed it: a found position at or after the new start is still the first there, and
        // none found stays none. Every delimiter is thus searched once over the line.
        int open = BMSearch2(1, s, "/*", t.start);
        int close = BMSearch2(1, s, "*/", t.end);
        int dash = BMSearch2(1, s, "--", t.line);
        const auto advance = [&](int& at, int from, std::string_view pattern, const SkipTable& table) {
            if (at != 0 && at < from)
                at = BMSearch2(from, s, pattern, table);
        };
        for (;;) {
            if (inside) {
                if (close == 0)
                    break;  // the block goes on
                pendingLast = lineNo;
                const int from = close + 2;
                advance(open, from, "/*", t.start);
                advance(dash, from, "--", t.line);
                advance(close, from, "*/", t.end);
                inside = false;
            } else {
                if (open == 0 || (dash > 0 && dash < open))
                    break;  // no block starts, or a line comment comes first
                enterPending();
                pendingFirst = lineNo;
                pendingLast = CmtBlockNone;
                const int from = open + 2;
                advance(close, from, "*/", t.end);
                advance(dash, from, "--", t.line);
                advance(open, from, "/*", t.start);
                inside = true;
            }
        }
    }
    enterPending();
    rec.CmtBlockFirstLine.push_back(CmtBlockNone);
    rec.CmtBlockLastLine.push_back(CmtBlockNone);
    SetMemoKey(rec);
}

void SetMemoKey(Rec_Sel& rec) {
    if (rec.TIP == "FOLDER") {
        rec.MemoOwner = rec.FolderPath;
        rec.MemoName = rec.FullName;
    } else {
        rec.MemoOwner = rec.OWNER;
        rec.MemoName = rec.NAME;
    }
    rec.MemoTip = rec.TIP;
}

bool MemoKeyMatches(const Rec_Sel& rec) {
    if (rec.TIP == "FOLDER")
        return rec.MemoTip == rec.TIP && rec.MemoOwner == rec.FolderPath && rec.MemoName == rec.FullName;
    return rec.MemoTip == rec.TIP && rec.MemoOwner == rec.OWNER && rec.MemoName == rec.NAME;
}
