/*
 * Small text helpers shared by the logic: SQL quoting, Y/N flags, saturated whole-number parsing,
 * path joining, byte-translation tables, trimming repeated characters, name-list exclusion and
 * time and date texts in the user's formats. Each helper is a free function over string views and
 * returns a new string, except ConvertChr, which changes its text in place. ParseWhole underlies
 * NVL1, TryStrToInt and StrToIntDef. SplitCommas and PieceName feed LichidDinLista. FrmTmS and
 * DtStrOS take the formats ReadUserDateFormats returns.
 */
#include "core/util/TextUtil.h"

#include "platform/UserLocale.h"
#include "platform/text/Ascii.h"
#include "platform/text/Unicode.h"

#include <charconv>
#include <climits>
#include <vector>

namespace {

// Builds a 256-entry byte map: every byte the predicate selects maps to `to`, every other byte
// maps to itself.
constexpr ByteTable MakeTable(bool (*changes)(int), unsigned char to) {
    ByteTable t{};
    for (int i = 0; i < 256; ++i)
        t[static_cast<std::size_t>(i)] = changes(i) ? to : static_cast<unsigned char>(i);
    return t;
}

// Splits at commas; runs of commas give no empty piece.
std::vector<std::string> SplitCommas(std::string_view s) {
    std::vector<std::string> out;
    std::size_t start = 0;
    // Using <= lets the piece after the last comma be taken; "a,,b," gives {"a","b"}.
    while (start <= s.size()) {
        const std::size_t comma = s.find(',', start);
        const std::size_t end = comma == std::string_view::npos ? s.size() : comma;
        if (end > start)
            out.emplace_back(s.substr(start, end - start));
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    return out;
}

// A piece as a name: between apostrophes it keeps its case, else it is upper-cased.
// Returns false for pieces that name nothing (empty, '').
bool PieceName(std::string_view raw, std::string& name, bool& quotedByUser) {
    std::string piece = Trim(raw);
    if (piece.empty() || piece == "''")
        return false;
    quotedByUser = piece.front() == '\'';
    if (quotedByUser) {
        piece.erase(0, 1);
        // A piece with only the opening apostrophe keeps the rest as it is: "'Abc" gives Abc.
        if (!piece.empty() && piece.back() == '\'')
            piece.pop_back();
        name = piece;
    } else {
        name = utf8::Upper(piece);
    }
    return true;
}

}  // namespace

std::string Trim(std::string_view s) { return ascii::Trim(s); }

std::string SqlEscape(std::string_view value) {
    std::string out;
    out.reserve(value.size() + 2);
    // Each apostrophe is doubled: O'Brien becomes O''Brien.
    for (char c : value) {
        out += c;
        if (c == '\'')
            out += '\'';
    }
    return out;
}

std::string SqlQuote(std::string_view value) { return "'" + SqlEscape(value) + "'"; }

std::string BtoYN(bool flag) { return flag ? "Y" : "N"; }

// Only exactly "Y" is true; "y" or " Y" are false.
bool YNtoB(std::string_view text) { return text == "Y"; }

namespace {
// Parses an optionally signed run of digits; saturates. False when not a whole number.
bool ParseWhole(std::string_view t, long long& out) {
    if (t.empty())
        return false;
    std::size_t i = 0;
    bool neg = false;
    if (t[0] == '+' || t[0] == '-') {
        neg = t[0] == '-';
        i = 1;
    }
    if (i >= t.size())
        return false;
    long long v = 0;
    for (; i < t.size(); ++i) {
        if (t[i] < '0' || t[i] > '9')
            return false;
        // Digits stop accumulating once the value passes 10^10, already beyond int, so a long run
        // cannot overflow long long; the clamp below then saturates it. "99999999999" gives
        // INT_MAX.
        if (v < 10'000'000'000LL)
            v = v * 10 + (t[i] - '0');
    }
    v = neg ? -v : v;
    if (v > INT_MAX)
        v = INT_MAX;
    if (v < INT_MIN)
        v = INT_MIN;
    out = v;
    return true;
}
}  // namespace

std::string NVL1(std::string_view value, std::string_view def) {
    std::string t = Trim(value);
    if (t.empty())
        t = std::string(def);
    long long v;
    // The text is rewritten only when it saturates: "-99999999999" becomes "-2147483648". Any
    // other trimmed text, numeric or not, is returned as it is, and blank input falls back to def.
    if (ParseWhole(t, v) && (v == INT_MAX || v == INT_MIN))
        return std::to_string(v);
    return t;
}

int StrToIntDef(std::string_view text, int def) {
    int v;
    return TryStrToInt(text, v) ? v : def;
}

bool TryStrToInt(std::string_view text, int& out) {
    long long v;
    // Surrounding blanks are trimmed first; "+12" gives 12, while "1.5" fails and leaves out
    // unchanged.
    if (!ParseWhole(Trim(text), v))
        return false;
    out = static_cast<int>(v);
    return true;
}

std::string AddSlsh(std::string_view path) {
    std::string p = Trim(path);
    if (p.empty())
        return "/";
    // Only the last character is changed, so "C:\dir\" becomes "C:\dir/"; an empty path becomes
    // "/".
    if (p.back() == '\\')
        p.back() = '/';
    if (p.back() != '/')
        p += '/';
    return p;
}

std::string AddPth(std::string_view path, std::string_view base) {
    std::string p = Trim(path);
    if (p.empty())
        return {};
    // Only a path starting with a backslash is taken as relative to base. "\sub" with base
    // "/home/x/" gives "/home/x/sub": the backslash becomes '/' and one trailing separator of base
    // is dropped.
    if (p.front() != '\\')
        return p;
    p.front() = '/';
    std::string b = Trim(base);
    if (b.empty())
        return p;
    if (b.back() == '/' || b.back() == '\\')
        b.pop_back();
    return b + p;
}

// CtlToLfTable turns every control byte except LF, and DEL, into LF. CtlToBlankTable keeps tab, LF
// and CR and blanks the other control bytes, DEL and 255. NulToBlankTable blanks only NUL, DEL and
// 255.
const ByteTable CtlToLfTable = MakeTable([](int b) { return (b <= 31 && b != 10) || b == 127; }, 10);
const ByteTable CtlToBlankTable =
    MakeTable([](int b) { return (b <= 31 && b != 9 && b != 10 && b != 13) || b == 127 || b == 255; }, 32);
const ByteTable NulToBlankTable = MakeTable([](int b) { return b == 0 || b == 127 || b == 255; }, 32);

void ConvertChr(std::string& text, const ByteTable& table) {
    // The cast to unsigned char makes bytes 128 to 255 index the upper half of the table instead
    // of going negative.
    for (char& c : text)
        c = static_cast<char>(table[static_cast<unsigned char>(c)]);
}

std::string DelBSimb(std::string_view text, std::string_view c) {
    // The character to strip must be exactly one byte; any other length returns the text
    // unchanged.
    if (c.size() != 1)
        return std::string(text);
    std::size_t b = 0;
    while (b < text.size() && text[b] == c[0])
        ++b;
    return std::string(text.substr(b));
}

std::string DelESimb(std::string_view text, std::string_view c) {
    if (c.size() != 1)
        return std::string(text);
    std::size_t e = text.size();
    while (e > 0 && text[e - 1] == c[0])
        --e;
    return std::string(text.substr(0, e));
}

std::string DelRSimb(std::string_view text, std::string_view c) { return DelBSimb(DelESimb(text, c), c); }

std::string LichidDinLista(std::string_view list, std::string_view excluded, bool quote) {
    std::string key = ",";
    std::string name;
    bool userQuoted;
    // The key is built as ",A,B," so that searching for ",NAME," matches whole names only. With
    // list "sys, 'Abc',x", excluded "SYS" and quote true, the result is "'Abc','X'". A quoted
    // 'sys' in the list keeps its case and so would not match SYS. Duplicates in the list are
    // kept.
    for (const auto& piece : SplitCommas(excluded))
        if (PieceName(piece, name, userQuoted))
            key += name + ",";
    std::string result;
    for (const auto& piece : SplitCommas(list)) {
        if (!PieceName(piece, name, userQuoted))
            continue;
        if (key.find("," + name + ",") != std::string::npos)
            continue;
        if (!result.empty())
            result += ',';
        result += quote ? SqlQuote(name) : name;
    }
    return result;
}

UserDateFormats ReadUserDateFormats() {
    const LocaleDateFormats desktop = SystemDateFormats();
    UserDateFormats formats;
    // An empty desktop format keeps the default of UserDateFormats.
    if (!desktop.shortDate.empty())
        formats.shortDate = desktop.shortDate;
    if (!desktop.longTime.empty())
        formats.longTime = desktop.longTime;
    return formats;
}

std::string FrmTmS(const DateTime& later, const DateTime& earlier, const UserDateFormats& formats) {
    // The whole seconds of each moment are subtracted and a negative difference becomes 0. Hours
    // do not wrap at 24: 3725 s with "hh:mm:ss" gives "01:02:05", and with "h:m:s" gives "1:2:5".
    long long secs = (later.ToMsec() / 1000) - (earlier.ToMsec() / 1000);
    if (secs < 0)
        secs = 0;
    // Each field is padded as the user's format pads it; quoted text is no field.
    bool padHours = false, padMinutes = false, padSeconds = false, quoted = false;
    const std::string& f = formats.longTime;
    for (std::size_t i = 0; i < f.size(); ++i) {
        // Apostrophes toggle literal text, so "'hh'" does not turn on hour padding.
        if (f[i] == '\'') {
            quoted = !quoted;
            continue;
        }
        // A field letter counts as padded only when it is doubled.
        const bool doubled = i + 1 < f.size() && f[i + 1] == f[i];
        if (quoted || !doubled)
            continue;
        if (f[i] == 'h' || f[i] == 'H')
            padHours = true;
        else if (f[i] == 'm')
            padMinutes = true;
        else if (f[i] == 's')
            padSeconds = true;
    }
    const auto field = [](long long n, bool pad) { return (pad && n < 10 ? "0" : "") + std::to_string(n); };
    return field(secs / 3600, padHours) + ":" + field((secs / 60) % 60, padMinutes) + ":" +
           field(secs % 60, padSeconds);
}

DateTime NullDateLimit() { return DateTime::Date(1951, 1, 1); }

std::string DtStrOS(std::string_view mode, const DateTime& value, const UserDateFormats& formats) {
    if (!value.Valid())
        return {};
    // A first mode character '9' blanks dates before 1951-01-01. A second character '0' appends
    // the time only when it is not midnight. An invalid value always gives "".
    const char blank = mode.size() > 0 ? mode[0] : '\0';
    const char content = mode.size() > 1 ? mode[1] : '\0';
    if (blank == '9' && value < NullDateLimit())
        return {};
    std::string out = FormatDateTime(value, formats.shortDate);
    if (content == '0' && (value.hour != 0 || value.minute != 0 || value.second != 0))
        out += " " + FormatDateTime(value, formats.longTime);
    return out;
}
