#include "search/folder/FileHits.h"

#include "core/state/RecSel.h"
#include "core/util/TextUtil.h"
#include "platform/text/Unicode.h"
#include "search/hits/HitTables.h"

namespace {

// The byte where the first maxChars characters of s end, at most maxBytes.
std::size_t HeadEnd(std::string_view s, std::size_t maxChars, std::size_t maxBytes) {
    if (s.size() <= maxChars && s.size() <= maxBytes)
        return s.size();  // no more characters than bytes
    std::size_t pos = 0;
    for (std::size_t n = 0; n < maxChars && pos < s.size(); ++n) {
        std::size_t len = 1;
        utf8::Decode(s, pos, len);
        if (pos + len > maxBytes)
            break;
        pos += len;
    }
    return pos;
}

std::string TrimRight(std::string_view s) {
    std::size_t e = s.size();
    while (e > 0 && static_cast<unsigned char>(s[e - 1]) <= ' ')
        --e;
    return std::string(s.substr(0, e));
}

std::string JoinFolder(std::string_view head, std::string_view tail) { return TrimRight(head) + TrimRight(tail); }
std::string JoinName(std::string_view head, std::string_view tail) { return Trim(head) + Trim(tail); }

bool IsReference(std::string_view column) { return Trim(column).rfind("<*", 0) == 0; }

struct Cut {
    std::string head;
    std::string tail;
};

// head: the first headChars characters that fit headBytes; tail: the rest when it
// fits and joins back to the value, else a reference to the whole value.
Cut CutValue(const std::string& value, std::size_t headChars, std::size_t headBytes, std::size_t tailChars,
             std::size_t tailBytes, std::string (*join)(std::string_view, std::string_view), LongValues& longValues) {
    Cut cut;
    const std::size_t end = HeadEnd(value, headChars, headBytes);
    cut.head = value.substr(0, end);
    const std::string rest = value.substr(end);
    const bool fits = utf8::Length(rest) <= tailChars && rest.size() <= tailBytes;
    // The reader takes a trimmed rest that begins "<*" for a reference: so does the writer.
    if (fits && !IsReference(rest) && join(cut.head, rest) == value)
        cut.tail = rest;
    else
        cut.tail = AddLongValue(longValues, value);
    return cut;
}

// Mask matching over code points, both sides upper-cased.
bool SetMatches(const std::u32string& mask, std::size_t& i, char32_t c) {
    // mask[i] is "["; on return i is past the closing "]".
    std::size_t j = i + 1;
    bool negate = false;
    if (j < mask.size() && (mask[j] == U'!' || mask[j] == U'^')) {
        negate = true;
        ++j;
    }
    bool hit = false;
    bool first = true;
    while (j < mask.size() && (mask[j] != U']' || first)) {
        first = false;
        char32_t lo = mask[j];
        char32_t hi = lo;
        if (j + 2 < mask.size() && mask[j + 1] == U'-' && mask[j + 2] != U']') {
            hi = mask[j + 2];
            j += 2;
        }
        if (lo <= c && c <= hi)
            hit = true;
        ++j;
    }
    i = j < mask.size() ? j + 1 : j;
    return hit != negate;
}

// One step of the mask on one character: whether mask[mi] (not "*") accepts c;
// next is where the mask goes on.
bool StepMatches(const std::u32string& mask, std::size_t mi, char32_t c, std::size_t& next) {
    const char32_t m = mask[mi];
    if (m == U'?') {
        next = mi + 1;
        return true;
    }
    if (m == U'[' && mask.find(U']', mi + 2) != std::u32string::npos) {
        next = mi;
        return SetMatches(mask, next, c);
    }
    next = mi + 1;
    return m == c;
}

// Iterative matching with one backtrack point (the last "*"), so a mask with many
// stars costs at most mask length x name length steps.
bool Glob(const std::u32string& mask, const std::u32string& name) {
    std::size_t mi = 0, ni = 0;
    std::size_t starMask = std::u32string::npos, starName = 0;
    while (ni < name.size()) {
        std::size_t next = 0;
        if (mi < mask.size() && mask[mi] == U'*') {
            starMask = ++mi;
            starName = ni;
        } else if (mi < mask.size() && StepMatches(mask, mi, name[ni], next)) {
            mi = next;
            ++ni;
        } else if (starMask != std::u32string::npos) {
            mi = starMask;
            ni = ++starName;
        } else {
            return false;
        }
    }
    while (mi < mask.size() && mask[mi] == U'*')
        ++mi;
    return mi == mask.size();
}

}  // namespace

void FillFileHit(Rec_Sel& rec, LongValues& longValues, std::string_view folder, std::string_view fileName) {
    rec.FolderPath = Trim(folder);
    rec.FullName = Trim(fileName);
    const Cut f = CutValue(rec.FolderPath, FolderHeadChars, FolderHeadBytes, FolderTailChars, FolderTailBytes,
                           JoinFolder, longValues);
    rec.OWNER = f.head;
    rec.T = f.tail;
    const Cut n =
        CutValue(rec.FullName, NameHeadChars, NameHeadBytes, NameTailChars, NameTailBytes, JoinName, longValues);
    rec.NAME = n.head;
    rec.NMOB = n.tail;
}

void ReadFileHit(Rec_Sel& rec, const std::vector<std::string>& longValues) {
    rec.FolderPath = IsReference(rec.T) ? ResolveLongValue(longValues, Trim(rec.T)) : JoinFolder(rec.OWNER, rec.T);
    rec.FullName = IsReference(rec.NMOB) ? ResolveLongValue(longValues, Trim(rec.NMOB)) : JoinName(rec.NAME, rec.NMOB);
}

std::vector<std::string> SplitMasks(std::string_view masks) {
    std::vector<std::string> out;
    std::size_t begin = 0;
    while (begin <= masks.size()) {
        std::size_t end = masks.find(';', begin);
        if (end == std::string_view::npos)
            end = masks.size();
        std::string mask = Trim(masks.substr(begin, end - begin));
        if (!mask.empty())
            out.push_back(std::move(mask));
        begin = end + 1;
    }
    if (out.empty())
        out.push_back("*.*");
    return out;
}

bool MatchesFileMask(std::string_view name, std::string_view mask) {
    if (mask == "*.*" || mask == "*")
        return true;
    return Glob(utf8::ToCodePoints(utf8::Upper(mask)), utf8::ToCodePoints(utf8::Upper(name)));
}

bool MatchesAnyMask(std::string_view name, const std::vector<std::string>& masks) {
    for (const auto& mask : masks)
        if (MatchesFileMask(name, mask))
            return true;
    return false;
}
