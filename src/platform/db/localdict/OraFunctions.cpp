/*
 * Implements Oracle's SQL functions as SQLite user functions, so the program's Oracle queries run
 * on the dictionary file. Register installs each scalar function under its Oracle name and arity,
 * LIKE included, and adds SUM and AVG as window aggregates, each wrapped in Guarded. Values keep
 * Oracle's rules: a BLOB holds a whole number beyond 64 bits, a text is compared or computed by
 * its numeric value where a number is involved, and an empty text result becomes NULL. The
 * FunctionSet's Impl is every function's user data, holding the compiled-regex cache and the match
 * context, so it must outlive the connection's use of these functions.
 */
#include "platform/db/localdict/OraFunctions.h"

#include "platform/db/localdict/OraNumber.h"

// PCRE2 needs its code unit width chosen before its header; 8 selects the byte API used on UTF-8
// below.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string_view>
#include <vector>

#include "platform/DateTime.h"
#include "platform/text/Ascii.h"
#include "platform/text/Unicode.h"

namespace db::localdict {
namespace {

// ---- UTF-8

std::u32string Decode(const std::string& s) { return utf8::ToCodePoints(s); }
std::string Encode(const std::u32string& s) { return utf8::FromCodePoints(s); }
std::string MapCase(const std::string& s, bool upper) { return upper ? utf8::Upper(s) : utf8::Lower(s); }

// ---- helpers on sqlite values

bool IsNull(sqlite3_value* v) { return sqlite3_value_type(v) == SQLITE_NULL; }

// A whole number beyond 64 bits: the only BLOBs the dictionary holds (see EncodeBigNumber).
bool BigDigits(sqlite3_value* v, std::string& digits) {
    if (sqlite3_value_type(v) != SQLITE_BLOB)
        return false;
    const void* blob = sqlite3_value_blob(v);
    // A BLOB that DecodeBigNumber rejects gives false, and callers then read it as text.
    return blob && DecodeBigNumber(std::string_view(static_cast<const char*>(blob),
                                                    static_cast<std::size_t>(sqlite3_value_bytes(v))),
                                   digits);
}

// The value as text; a big number as its digits.
std::string Text(sqlite3_value* v) {
    // sqlite3_value_text gives SQLite's own text form for an integer or a real, not Oracle's (see
    // OraText). A NULL gives an empty string.
    std::string digits;
    if (BigDigits(v, digits))
        return digits;
    const unsigned char* t = sqlite3_value_text(v);
    return t ? std::string(reinterpret_cast<const char*>(t), static_cast<std::size_t>(sqlite3_value_bytes(v)))
             : std::string();
}

// The value's text without a copy where it is a text (valid until the value changes);
// a big number's digits go to store.
std::string_view View(sqlite3_value* v, std::string& store) {
    // A big number's digits live in store, so the view is valid only while store is. Callers keep
    // one store per argument.
    if (BigDigits(v, store))
        return store;
    const unsigned char* t = sqlite3_value_text(v);
    return t ? std::string_view(reinterpret_cast<const char*>(t), static_cast<std::size_t>(sqlite3_value_bytes(v)))
             : std::string_view();
}

// A text of digits is not numeric here, even though NumberOf can read it. Only integers, reals and
// big-number BLOBs count.
bool Numeric(sqlite3_value* v) {
    const int t = sqlite3_value_type(v);
    std::string digits;
    return t == SQLITE_INTEGER || t == SQLITE_FLOAT || BigDigits(v, digits);
}

// The value as a number: integers exactly, texts by their numeric value. False for a
// text that is no number.
bool NumberOf(sqlite3_value* v, OraNum& out) {
    // A BLOB that is not a big number falls to the default case and is parsed as text.
    switch (sqlite3_value_type(v)) {
        case SQLITE_INTEGER: out = FromInt(sqlite3_value_int64(v)); return true;
        case SQLITE_FLOAT: out = FromReal(sqlite3_value_double(v)); return true;
        case SQLITE_NULL: return false;
        default: return ParseOraNum(Text(v), out);
    }
}

// Oracle compares a number with a text by the text's numeric value.
int Compare(sqlite3_value* a, sqlite3_value* b) {
    // The numeric path needs one side to be a number and both sides to read as numbers. Otherwise
    // the two texts compare as bytes, so '10' orders before '9'.
    OraNum x, y;
    if ((Numeric(a) || Numeric(b)) && NumberOf(a, x) && NumberOf(b, y))
        return CompareOraNum(x, y);
    const int c = Text(a).compare(Text(b));
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

void ResultNumber(sqlite3_context* ctx, const OraNum& n) {
    switch (n.kind) {
        case OraNum::Kind::Int: sqlite3_result_int64(ctx, n.i); break;
        case OraNum::Kind::Real: sqlite3_result_double(ctx, n.d); break;
        // Beyond a 64-bit integer the digits travel as their encoded BLOB, so that none is lost.
        case OraNum::Kind::Big: {
            const std::string t = EncodeBigNumber(n.big);
            // SQLITE_TRANSIENT makes SQLite copy the bytes before t is destroyed.
            sqlite3_result_blob(ctx, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
            break;
        }
    }
}

void ResultText(sqlite3_context* ctx, const std::string& s) {
    if (s.empty())
        sqlite3_result_null(ctx);  // Oracle has no empty text
    else
        sqlite3_result_text(ctx, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

void Fail(sqlite3_context* ctx, const std::string& message) {
    sqlite3_result_error(ctx, message.c_str(), static_cast<int>(message.size()));
}

const char* const kTooLong = "ORA-01489: result of string concatenation is too long";

// ---- like

// Over code points; LikePlan answers over bytes where that gives the same answer.
bool LikeMatch(const std::u32string& v, const std::u32string& p, char32_t esc) {
    // Greedy matching with backtracking to the last %. starP is the pattern index of that %, and
    // starV is the value index it was last tried from. On a mismatch the % takes one more
    // character and matching resumes after it. Only the last % ever needs retrying.
    constexpr std::size_t npos = std::u32string::npos;
    std::size_t vi = 0, pi = 0, starP = npos, starV = 0;
    while (vi < v.size()) {
        if (pi < p.size()) {
            const char32_t pc = p[pi];
            // An escape before another pattern character matches that character literally. An
            // escape that ends the pattern is compared as a plain character.
            if (esc && pc == esc && pi + 1 < p.size()) {
                if (p[pi + 1] == v[vi]) {
                    pi += 2;
                    ++vi;
                    continue;
                }
            } else if (pc == U'%') {
                starP = pi++;
                starV = vi;
                continue;
            } else if (pc == U'_' || p[pi] == v[vi]) {
                ++pi;
                ++vi;
                continue;
            }
        }
        if (starP == npos)
            return false;
        pi = starP + 1;
        vi = ++starV;
    }
    // Trailing % signs match the empty rest of the value.
    while (pi < p.size() && p[pi] == U'%')
        ++pi;
    return pi == p.size();
}

// ---- ASCII fast paths: these functions run once per row of a dictionary scan, and
// nearly all stored source is ASCII.

bool AllAscii(std::string_view s) {
    // Tests eight bytes at a time. Every non-ASCII UTF-8 byte has its high bit set, which makes
    // the masked word nonzero. memcpy reads the word without any alignment requirement.
    std::size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) {
        std::uint64_t w;
        std::memcpy(&w, s.data() + i, sizeof w);
        if (w & 0x8080808080808080ULL)
            return false;
    }
    for (; i < s.size(); ++i)
        if (static_cast<unsigned char>(s[i]) & 0x80)
            return false;
    return true;
}

// An ASCII pattern read once per statement (SQLite keeps it with the constant pattern
// argument): the pieces between its % signs, each of fixed length. Over bytes it
// answers as over code points: its literals cannot meet part of a character, and "_"
// (one character) is matched on bytes only where the value is ASCII (see Applies).
class LikePlan {
public:
    // Splits the pattern at unescaped % signs into pieces of literal bytes and _ places.
    // startAnchored_ becomes false when the pattern begins with %, and endAnchored_ ends true only
    // when the last character is not %. For "ab%c_d" the pieces are "ab" and "c_d", with both ends
    // anchored.
    LikePlan(std::string_view pattern, std::string_view escape) : pattern_(pattern), escape_(escape) {
        // A non-ASCII pattern or an escape longer than one byte leaves the plan unusable, and
        // callers then match over code points.
        usable_ = AllAscii(pattern) && escape.size() <= 1 && AllAscii(escape);
        if (!usable_)
            return;
        const char esc = escape.empty() ? '\0' : escape[0];
        Piece piece;
        auto close = [&] {
            if (!piece.bytes.empty())
                pieces_.push_back(std::move(piece));
            piece = Piece{};
        };
        for (std::size_t i = 0; i < pattern.size(); ++i) {
            char c = pattern[i];
            bool any = false;
            if (esc && c == esc) {
                // An escape must be followed by %, _ or itself; otherwise the plan is marked bad
                // and building stops.
                if (i + 1 >= pattern.size() ||
                    (pattern[i + 1] != '%' && pattern[i + 1] != '_' && pattern[i + 1] != esc)) {
                    badEscape_ = true;
                    return;
                }
                // The escaped character joins the piece as a literal, with any left false.
                c = pattern[++i];
            } else if (c == '%') {
                // close() drops an empty piece, so consecutive % signs act as one.
                if (i == 0)
                    startAnchored_ = false;
                close();
                endAnchored_ = false;
                continue;
            } else if (c == '_') {
                any = true;
            }
            piece.bytes += c;
            piece.any += any ? '\1' : '\0';
            piece.hasAny = piece.hasAny || any;
            hasAny_ = hasAny_ || any;
            endAnchored_ = true;
        }
        close();
        for (Piece& p : pieces_) {
            // The longest run of literals is what a piece is looked for by.
            for (std::size_t i = 0; i < p.bytes.size();) {
                // i and j bound one run of bytes that are not _. On a tie the first run is kept,
                // and j + 1 steps over the _ that ends the run.
                std::size_t j = i;
                while (j < p.bytes.size() && !p.any[j])
                    ++j;
                if (j - i > p.litLen) {
                    p.litAt = i;
                    p.litLen = j - i;
                }
                i = j + 1;
            }
        }
    }

    // A kept plan is reused only for the identical pattern and escape text.
    bool Same(std::string_view pattern, std::string_view escape) const {
        return pattern == pattern_ && escape == escape_;
    }
    bool BadEscape() const { return badEscape_; }
    // Whether bytes answer for this value as characters would.
    bool Applies(std::string_view value) const { return usable_ && !badEscape_ && (!hasAny_ || AllAscii(value)); }

    // With no pieces, the pattern was only % signs, which match anything, or was empty, which
    // matches only an empty value. A single anchored piece must be the whole value. Otherwise the
    // first and last pieces are pinned to the ends, and the middle pieces are found from left to
    // right in the room between them.
    bool Match(std::string_view v) const {
        const std::size_t n = pieces_.size();
        if (n == 0)
            return !(startAnchored_ && endAnchored_) || v.empty();
        if (n == 1 && startAnchored_ && endAnchored_)
            return v.size() == pieces_[0].bytes.size() && At(pieces_[0], v, 0);
        std::size_t pos = 0, first = 0, last = n, end = v.size();
        if (startAnchored_) {
            if (v.size() < pieces_[0].bytes.size() || !At(pieces_[0], v, 0))
                return false;
            pos = pieces_[0].bytes.size();
            first = 1;
        }
        if (endAnchored_) {
            const Piece& tail = pieces_[n - 1];
            // The pos bound keeps the tail from overlapping the head: for "ab%ba" the value "aba"
            // fails.
            if (v.size() < pos + tail.bytes.size() || !At(tail, v, v.size() - tail.bytes.size()))
                return false;
            end = v.size() - tail.bytes.size();
            last = n - 1;
        }
        // Each piece at its first place: a later one can only leave less room to the rest.
        for (std::size_t i = first; i < last; ++i) {
            // The search is cut at end, so a middle piece cannot run into the tail.
            const std::size_t at = Find(pieces_[i], v.substr(0, end), pos);
            if (at == std::string_view::npos)
                return false;
            pos = at + pieces_[i].bytes.size();
        }
        return true;
    }

private:
    struct Piece {
        std::string bytes;
        std::string any;  // 1 where the byte is "_"
        bool hasAny = false;
        // The offset and length of the piece's longest literal run, which Find searches for.
        std::size_t litAt = 0, litLen = 0;
    };

    // The caller ensures that at plus the piece size fits in v. A piece without _ needs only one
    // compare.
    static bool At(const Piece& p, std::string_view v, std::size_t at) {
        if (!p.hasAny)
            return v.compare(at, p.bytes.size(), p.bytes) == 0;
        for (std::size_t i = 0; i < p.bytes.size(); ++i)
            if (!p.any[i] && v[at + i] != p.bytes[i])
                return false;
        return true;
    }

    // Searches for the literal run and checks the whole piece around each hit. For piece "_x_"
    // (litAt 1) in "axbx" from 0, x is found at 1 and the piece checked at 0 matches, so 0 is
    // returned.
    static std::size_t Find(const Piece& p, std::string_view v, std::size_t from) {
        const std::size_t size = p.bytes.size();
        if (p.litLen == 0)
            return from + size <= v.size() ? from : std::string_view::npos;
        const std::string_view lit = std::string_view(p.bytes).substr(p.litAt, p.litLen);
        for (std::size_t look = from + p.litAt;;) {
            const std::size_t f = v.find(lit, look);
            // f - p.litAt cannot underflow, because the search starts at from + p.litAt.
            if (f == std::string_view::npos || f - p.litAt + size > v.size())
                return std::string_view::npos;
            if (At(p, v, f - p.litAt))
                return f - p.litAt;
            // After a failed check, the search resumes one byte past the hit.
            look = f + 1;
        }
    }

    // Copies of the texts the plan was built from, which Same compares against.
    std::string pattern_, escape_;
    std::vector<Piece> pieces_;
    bool usable_ = false, badEscape_ = false, hasAny_ = false;
    bool startAnchored_ = true, endAnchored_ = true;
};

}  // namespace

// Builds a byte plan for each call, where FnLike keeps one per statement. A non-ASCII escape, or a
// plan that does not apply, goes to code-point matching.
bool OraLike(const std::string& value, const std::string& pattern, char32_t escape) {
    if (escape < 0x80) {
        const char esc = static_cast<char>(escape);
        const LikePlan plan(pattern, escape ? std::string_view(&esc, 1) : std::string_view());
        if (plan.Applies(value))
            return plan.Match(value);
    }
    return LikeMatch(Decode(value), Decode(pattern), escape);
}

// ---- registration

struct FunctionSet::Impl {
    // Compiled patterns keyed by their options and pattern text. They are freed here or when
    // FnRegexpLike clears the cache.
    std::map<std::string, pcre2_code*> regex;
    // Every match shares this context, which carries the match limit set in the constructor.
    pcre2_match_context* matchContext = nullptr;
    ~Impl() {
        for (auto& [key, code] : regex)
            pcre2_code_free(code);
        pcre2_match_context_free(matchContext);
    }
};

namespace {

// Prints DateTime::Now in the "YYYY-MM-DD HH:MI:SS" form that ParseDate reads. It is registered as
// not deterministic, so SQLite does not treat repeated calls as one value.
void FnSysdate(sqlite3_context* ctx, int, sqlite3_value**) {
    const DateTime now = DateTime::Now();
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", now.year, now.month, now.day, now.hour, now.minute,
                  now.second);
    ResultText(ctx, buf);
}

// NULL arguments are skipped, so only non-NULL values join. A result that is empty, because every
// argument was NULL or empty, is returned as NULL.
void FnConcat(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    std::string out;
    for (int i = 0; i < argc; ++i) {
        if (IsNull(argv[i]))
            continue;
        if (sqlite3_value_type(argv[i]) == SQLITE_FLOAT)
            out += FormatOraNumber(sqlite3_value_double(argv[i]));
        else
            out += Text(argv[i]);
    }
    ResultText(ctx, out);
}

// The first search equal to argument 0 gives its result, and here NULL matches NULL. An even
// argument count leaves a default at the end: with 4 arguments, the pair is at 1 and 2 and the
// default at 3.
void FnDecode(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (argc < 3) {
        Fail(ctx, "ORA-00938: not enough arguments for function");
        return;
    }
    for (int i = 1; i + 1 < argc; i += 2) {
        const bool match =
            IsNull(argv[0]) || IsNull(argv[i]) ? IsNull(argv[0]) && IsNull(argv[i]) : Compare(argv[0], argv[i]) == 0;
        if (match) {
            sqlite3_result_value(ctx, argv[i + 1]);
            return;
        }
    }
    if (argc % 2 == 0)
        sqlite3_result_value(ctx, argv[argc - 1]);
    else
        sqlite3_result_null(ctx);
}

void FnNvl(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3_result_value(ctx, IsNull(argv[0]) ? argv[1] : argv[0]);
}

void FnNvl2(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3_result_value(ctx, IsNull(argv[0]) ? argv[2] : argv[1]);
}

// A numeric value formats as a number. A text is tried first as a date (with the model, or
// DD-MON-RR when there is none), then as a number, and is otherwise returned as it is.
void FnToChar(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (IsNull(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    const std::string model = argc > 1 && !IsNull(argv[1]) ? Text(argv[1]) : std::string();
    OraNum n;
    if (Numeric(argv[0])) {
        NumberOf(argv[0], n);
        std::string out;
        if (model.empty())
            ResultText(ctx, FormatOraNum(n));
        else if (FormatNumberModel(n, model, out))
            ResultText(ctx, out);
        else  // a date model on a number: date arithmetic the dictionary cannot do ends here
            Fail(ctx, "ORA-01481: invalid number format model");
        return;
    }
    const std::string text = Text(argv[0]);
    std::string out;
    int modelError = 0;
    // FormatOraDate returns false with no model error for a text that is no date, and that case
    // continues below.
    if (FormatOraDate(text, model.empty() ? "DD-MON-RR" : model, out, &modelError)) {
        ResultText(ctx, out);
        return;
    }
    if (modelError == 1821) {
        Fail(ctx, "ORA-01821: date format not recognized");
        return;
    }
    if (modelError) {
        Fail(ctx, "ORA-03001: unimplemented feature (date format element in the local dictionary)");
        return;
    }
    if (ParseOraNum(text, n)) {
        if (model.empty()) {
            ResultText(ctx, FormatOraNum(n));
            return;
        }
        if (!FormatNumberModel(n, model, out)) {
            Fail(ctx, "ORA-01481: invalid number format model");
            return;
        }
        ResultText(ctx, out);
        return;
    }
    ResultText(ctx, text);  // texts and intervals print as they are
}

// A position or length argument as a whole number; values beyond any text are clamped
// (converting them unclamped is undefined).
long long WholeArg(sqlite3_value* v) {
    // The value is clamped to ±1e15 before truncating, far beyond any text length, so the cast to
    // long long is defined. SQLite converts a text argument to its numeric value.
    constexpr double kLimit = 1e15;
    return static_cast<long long>(std::trunc(std::clamp(sqlite3_value_double(v), -kLimit, kLimit)));
}

void FnInstr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    for (int i = 0; i < argc; ++i)
        if (IsNull(argv[i])) {
            sqlite3_result_null(ctx);
            return;
        }
    // An ASCII search text never matches inside a multi-byte character, so a byte search finds the
    // same first place. utf8::Length turns its byte offset into characters.
    if (argc == 2) {
        // The first occurrence from the start: found in the bytes, its place counted in characters.
        std::string store0, store1;
        const std::string_view text = View(argv[0], store0), part = View(argv[1], store1);
        if (!part.empty() && AllAscii(part)) {
            const std::size_t at = text.find(part);
            sqlite3_result_int64(
                ctx, at == std::string_view::npos ? 0 : static_cast<long long>(utf8::Length(text.substr(0, at))) + 1);
            return;
        }
    }
    const std::u32string s = Decode(Text(argv[0])), sub = Decode(Text(argv[1]));
    const long long n = static_cast<long long>(s.size()), m = static_cast<long long>(sub.size());
    // Positions beyond the text find nothing, so they are clamped to just past it.
    const long long pos = argc > 2 ? std::clamp(WholeArg(argv[2]), -(n + 1), n + 1) : 1;
    // occ counts occurrences, so it must be at least 1.
    const long long occ = argc > 3 ? WholeArg(argv[3]) : 1;
    if (occ <= 0) {
        Fail(ctx, "ORA-01428: argument '" + std::to_string(occ) + "' is out of range");
        return;
    }
    long long found = 0;
    // A positive pos searches forward from that character and counts overlapping matches: 'aa'
    // occurs twice in 'aaa'.
    if (pos > 0) {
        for (long long i = pos - 1; i + m <= n; ++i)
            if (s.compare(static_cast<std::size_t>(i), static_cast<std::size_t>(m), sub) == 0 && ++found == occ) {
                sqlite3_result_int64(ctx, i + 1);
                return;
            }
    } else if (pos < 0) {
        // A negative pos searches backward from character n + pos, so -1 is the last character.
        // The start is lowered so that the part still fits.
        for (long long i = std::min(n + pos, n - m); i >= 0; --i)
            if (s.compare(static_cast<std::size_t>(i), static_cast<std::size_t>(m), sub) == 0 && ++found == occ) {
                sqlite3_result_int64(ctx, i + 1);
                return;
            }
    }
    // A pos of 0, like a part that is not found, gives 0.
    sqlite3_result_int64(ctx, 0);
}

// Position 0 acts as 1, and a negative position counts from the end. A start outside the text, or
// a length below 1, gives NULL. For 'abcdef', SUBSTR(x, -3, 2) starts at 6 - 3 = 3 (counted from
// 0) and gives 'de'.
void FnSubstr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    for (int i = 0; i < argc; ++i)
        if (IsNull(argv[i])) {
            sqlite3_result_null(ctx);
            return;
        }
    std::string store;
    const std::string_view text = View(argv[0], store);
    const bool ascii = AllAscii(text);  // then a character is a byte: no decoding
    std::u32string s;
    if (!ascii)
        s = Decode(std::string(text));
    const long long n = static_cast<long long>(ascii ? text.size() : s.size());
    long long pos = WholeArg(argv[1]);
    if (pos == 0)
        pos = 1;
    long long start = pos > 0 ? pos - 1 : n + pos;
    if (start < 0 || start >= n) {
        sqlite3_result_null(ctx);
        return;
    }
    long long len = n - start;
    if (argc > 2) {
        const long long want = WholeArg(argv[2]);
        if (want < 1) {
            sqlite3_result_null(ctx);
            return;
        }
        len = std::min(len, want);
    }
    const auto from = static_cast<std::size_t>(start), count = static_cast<std::size_t>(len);
    if (ascii)
        sqlite3_result_text64(ctx, text.data() + from, count, SQLITE_TRANSIENT, SQLITE_UTF8);
    else
        ResultText(ctx, Encode(s.substr(from, count)));
}

// Flips ASCII letters with XOR 0x20 while ORing every byte into seen. If any byte had its high bit
// set, the buffer is dropped and the whole text is mapped by Unicode case rules.
void FnCase(sqlite3_context* ctx, sqlite3_value** argv, bool upper) {
    if (IsNull(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    std::string store;
    const std::string_view text = View(argv[0], store);
    if (text.empty()) {
        sqlite3_result_null(ctx);  // Oracle has no empty text
        return;
    }
    // Written straight into the result's own buffer, which SQLite takes over; the
    // bytes are mapped and tested for ASCII in one pass.
    auto* out = static_cast<char*>(sqlite3_malloc64(text.size() + 1));
    if (!out) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    const unsigned char from = upper ? 'a' : 'A';
    unsigned char seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        seen |= c;
        // c - from wraps around for bytes below from, so one unsigned compare tests for the 26
        // letters to change.
        out[i] = static_cast<char>(static_cast<unsigned char>(c - from) < 26 ? c ^ 0x20 : c);
    }
    if (seen & 0x80) {
        sqlite3_free(out);
        ResultText(ctx, MapCase(std::string(text), upper));
        return;
    }
    // The zero byte after the text lets the result use the length -1 form below.
    out[text.size()] = '\0';
    // A length of -1 tells SQLite the text ends in its zero byte; a function reading the
    // result (LIKE over UPPER(TEXT)) then takes it as it is, where it would otherwise
    // copy it to add one.
    if (text.size() < INT_MAX && !std::memchr(out, 0, text.size()))
        sqlite3_result_text(ctx, out, -1, sqlite3_free);
    else
        sqlite3_result_text64(ctx, out, text.size(), sqlite3_free, SQLITE_UTF8);
}
void FnUpper(sqlite3_context* ctx, int, sqlite3_value** argv) { FnCase(ctx, argv, true); }
void FnLower(sqlite3_context* ctx, int, sqlite3_value** argv) { FnCase(ctx, argv, false); }

void FnLike(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // SQLite calls like(pattern, value[, escape]).
    for (int i = 0; i < argc; ++i)
        if (IsNull(argv[i])) {
            sqlite3_result_null(ctx);
            return;
        }
    // Only a one-byte escape goes to the plan path. Other escapes, including a one-character
    // escape of several bytes, go to the checks below.
    std::string store0, store1, store2;
    const std::string_view pattern = View(argv[0], store0);
    const std::string_view value = View(argv[1], store1);
    const std::string_view escText = argc > 2 ? View(argv[2], store2) : std::string_view();
    if (argc <= 2 || escText.size() == 1) {
        // The pattern is read once a statement and kept with it; SQLite may drop what
        // it keeps at any time, the kept plan included, once set_auxdata is called.
        auto* plan = static_cast<LikePlan*>(sqlite3_get_auxdata(ctx, 0));
        std::unique_ptr<LikePlan> fresh;
        if (!plan || !plan->Same(pattern, escText)) {
            fresh = std::make_unique<LikePlan>(pattern, escText);
            plan = fresh.get();
        }
        // done stays false when the plan does not apply, such as for a non-ASCII value against a
        // pattern with _. The code-point path then answers.
        bool done = true;
        if (plan->BadEscape())
            Fail(ctx, "ORA-01424: missing or illegal character following the escape character");
        else if (plan->Applies(value))
            sqlite3_result_int(ctx, plan->Match(value) ? 1 : 0);
        else
            done = false;
        // The fresh plan goes to SQLite only after its last use here, because SQLite may delete it
        // as soon as it holds it.
        if (fresh)
            sqlite3_set_auxdata(ctx, 0, fresh.release(), [](void* p) { delete static_cast<LikePlan*>(p); });
        if (done)
            return;
    }
    // The escape must be one character. The pattern is then checked for escapes not followed by %,
    // _ or the escape itself before any matching.
    char32_t esc = 0;
    if (argc > 2) {
        const std::u32string e = Decode(Text(argv[2]));
        if (e.size() != 1) {
            Fail(ctx, "ORA-01425: escape character must be character string of length 1");
            return;
        }
        esc = e[0];
        const std::u32string p = Decode(Text(argv[0]));
        for (std::size_t i = 0; i < p.size(); ++i)
            if (p[i] == esc) {
                if (i + 1 >= p.size() || (p[i + 1] != U'%' && p[i + 1] != U'_' && p[i + 1] != esc)) {
                    Fail(ctx, "ORA-01424: missing or illegal character following the escape character");
                    return;
                }
                ++i;
            }
    }
    // OraLike takes the value first, while SQLite passes the pattern first.
    sqlite3_result_int(ctx, OraLike(Text(argv[1]), Text(argv[0]), esc) ? 1 : 0);
}

// Patterns compile in UTF mode, and PCRE2_MATCH_INVALID_UTF lets a subject with invalid UTF-8 be
// matched rather than rejected. Oracle's flags map to PCRE2 options, and a later i or c overrides
// an earlier one, so 'ic' is case-sensitive.
void FnRegexpLike(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    auto* impl = static_cast<FunctionSet::Impl*>(sqlite3_user_data(ctx));
    if (IsNull(argv[0]) || IsNull(argv[1])) {
        sqlite3_result_null(ctx);
        return;
    }
    uint32_t options = PCRE2_UTF | PCRE2_MATCH_INVALID_UTF;
    const std::string flags = argc > 2 && !IsNull(argv[2]) ? Text(argv[2]) : std::string();
    for (char f : flags) {
        switch (f) {
            case 'i': options |= PCRE2_CASELESS; break;
            case 'c': options &= ~PCRE2_CASELESS; break;
            // n lets the dot match a newline.
            case 'n': options |= PCRE2_DOTALL; break;
            case 'm': options |= PCRE2_MULTILINE; break;
            case 'x': options |= PCRE2_EXTENDED; break;
            default: Fail(ctx, "ORA-01760: illegal argument for function"); return;
        }
    }
    const std::string pattern = Text(argv[1]);
    // The options are part of the key, so one pattern under different flags is compiled
    // separately.
    const std::string key = std::to_string(options) + ":" + pattern;
    pcre2_code* code = nullptr;
    if (auto it = impl->regex.find(key); it != impl->regex.end()) {
        code = it->second;
    } else {
        int err = 0;
        PCRE2_SIZE offset = 0;
        code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), options, &err, &offset,
                             nullptr);
        if (!code) {
            PCRE2_UCHAR msg[256];
            pcre2_get_error_message(err, msg, sizeof msg);
            Fail(ctx, std::string("ORA-12725: ") + reinterpret_cast<const char*>(msg) + " in regular expression");
            return;
        }
        // Once the cache holds more than 256 patterns it is emptied whole, which bounds its
        // memory; the new code is then its only entry.
        if (impl->regex.size() > 256) {
            for (auto& [k, c] : impl->regex)
                pcre2_code_free(c);
            impl->regex.clear();
        }
        impl->regex[key] = code;
    }
    const std::string subject = Text(argv[0]);
    // Match data is made for each call, and only the return code is used.
    pcre2_match_data* md = pcre2_match_data_create_from_pattern(code, nullptr);
    const int rc =
        pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), 0, 0, md, impl->matchContext);
    pcre2_match_data_free(md);
    // Any PCRE2 failure other than no match, such as hitting the match limit, is reported as
    // ORA-12733.
    if (rc < 0 && rc != PCRE2_ERROR_NOMATCH) {
        Fail(ctx, "ORA-12733: regular expression too long");
        return;
    }
    sqlite3_result_int(ctx, rc >= 0 ? 1 : 0);
}

// A value as Oracle turns it into text: numbers as TO_CHAR prints them (".25", not "0.25").
std::string OraText(sqlite3_value* v) {
    OraNum n;
    return Numeric(v) && NumberOf(v, n) ? FormatOraNum(n) : Text(v);
}

// GREATEST and LEAST compare as the first argument's type: numbers (every other argument
// then must be one) or texts (numbers take their text).
void FnExtreme(sqlite3_context* ctx, int argc, sqlite3_value** argv, int sign) {
    for (int i = 0; i < argc; ++i)
        if (IsNull(argv[i])) {
            sqlite3_result_null(ctx);
            return;
        }
    if (Numeric(argv[0])) {
        OraNum best, n;
        for (int i = 0; i < argc; ++i) {
            if (!NumberOf(argv[i], n)) {
                Fail(ctx, "ORA-01722: invalid number");
                return;
            }
            if (i == 0 || CompareOraNum(n, best) * sign > 0)
                best = n;
        }
        ResultNumber(ctx, best);
        return;
    }
    std::string best = OraText(argv[0]);
    for (int i = 1; i < argc; ++i) {
        std::string t = OraText(argv[i]);
        if (t.compare(best) * sign > 0)
            best = std::move(t);
    }
    ResultText(ctx, best);
}
void FnLeast(sqlite3_context* ctx, int argc, sqlite3_value** argv) { FnExtreme(ctx, argc, argv, -1); }
void FnGreatest(sqlite3_context* ctx, int argc, sqlite3_value** argv) { FnExtreme(ctx, argc, argv, 1); }

// Only blanks are removed, from both ends, so a text of blanks becomes NULL.
void FnTrim(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (IsNull(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    std::string s = Text(argv[0]);
    const std::size_t b = s.find_first_not_of(' ');
    ResultText(ctx, b == std::string::npos ? std::string() : s.substr(b, s.find_last_not_of(' ') - b + 1));
}

// LTRIM and RTRIM: the characters of the set (a blank by default) off one end; nothing
// left is NULL, as Oracle has no empty text.
void FnSideTrim(sqlite3_context* ctx, int argc, sqlite3_value** argv, bool left) {
    if (IsNull(argv[0]) || (argc > 1 && IsNull(argv[1]))) {
        sqlite3_result_null(ctx);
        return;
    }
    // Both the text and the set are decoded so that each set member is a whole character. Numbers
    // take their Oracle text first.
    const std::u32string s = Decode(OraText(argv[0]));
    const std::u32string set = argc > 1 ? Decode(OraText(argv[1])) : std::u32string(U" ");
    std::size_t b = 0, e = s.size();
    if (left)
        while (b < e && set.find(s[b]) != std::u32string::npos)
            ++b;
    else
        while (e > b && set.find(s[e - 1]) != std::u32string::npos)
            --e;
    ResultText(ctx, Encode(s.substr(b, e - b)));
}
void FnLTrim(sqlite3_context* ctx, int argc, sqlite3_value** argv) { FnSideTrim(ctx, argc, argv, true); }
void FnRTrim(sqlite3_context* ctx, int argc, sqlite3_value** argv) { FnSideTrim(ctx, argc, argv, false); }

// LENGTH in characters of the value's Oracle text.
void FnLength(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (IsNull(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    // Counts the characters of the Oracle text, so LENGTH(0.25) is 3 for '.25'.
    sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(utf8::Length(OraText(argv[0]))));
}

// The decimal digits of a number rounded (or cut) to `places` digits after the point
// (before it when negative), half away from zero as Oracle rounds. `fixed` is the
// number's plain decimal form without a sign.
std::string RoundDecimal(const std::string& fixed, int places, bool cut) {
    // Works on the digits without the point, where keep is how many stay. For '2.345' with places
    // 2, digits '2345' keep 3 and the 5 after them rounds up to '2.35'. A carry through nines adds
    // a digit: '9.99' to 1 place gives '10.0', and '5' to -1 place gives '10'.
    const std::size_t point = fixed.find('.');
    const std::string whole = fixed.substr(0, point);
    std::string digits = whole + (point == std::string::npos ? std::string() : fixed.substr(point + 1));
    const long long intDigits = static_cast<long long>(whole.size());
    const long long keep = intDigits + places;
    // The number already has no more digits than asked for, so nothing is dropped.
    if (keep >= static_cast<long long>(digits.size()))
        return fixed;
    if (keep < 0)
        return "0";
    const bool up = !cut && digits[static_cast<std::size_t>(keep)] >= '5';
    digits.resize(static_cast<std::size_t>(keep));
    long long intLen = intDigits;
    if (up) {
        std::size_t i = digits.size();
        while (i > 0 && digits[i - 1] == '9')
            digits[--i] = '0';
        if (i == 0) {
            digits.insert(digits.begin(), '1');
            ++intLen;
        } else {
            ++digits[i - 1];
        }
    }
    // When no digits remain after the point, zeros fill the places rounded away before it.
    if (static_cast<long long>(digits.size()) <= intLen)
        return digits.empty() ? "0" : digits + std::string(static_cast<std::size_t>(intLen) - digits.size(), '0');
    return digits.substr(0, static_cast<std::size_t>(intLen)) + "." + digits.substr(static_cast<std::size_t>(intLen));
}

// TRUNC and ROUND of a date: the day (the next day from noon on when rounding). Only the
// day model is kept; another model is refused rather than answered wrongly.
bool DateRound(sqlite3_context* ctx, int argc, sqlite3_value** argv, bool cut) {
    std::string day, hour;
    const std::string text = Text(argv[0]);
    // Formatting with YYYY-MM-DD and with HH24 both parses the date and takes out its parts.
    if (Numeric(argv[0]) || !FormatOraDate(text, "YYYY-MM-DD", day) || !FormatOraDate(text, "HH24", hour))
        return false;
    if (argc > 1) {
        const std::string model = ascii::Upper(Text(argv[1]));
        if (model != "DD" && model != "DDD" && model != "J") {
            Fail(ctx, "ORA-03001: unimplemented feature (date model " + model + " in the local dictionary)");
            return true;
        }
    }
    // hour always has two digits, so comparing it as text with "12" orders it as a number.
    if (!cut && hour >= "12") {
        // Adding a day in milliseconds lets month and year ends roll over.
        const DateTime next = DateTime::FromMsec(
            DateTime::Date(std::stoi(day.substr(0, 4)), std::stoi(day.substr(5, 2)), std::stoi(day.substr(8, 2)))
                .ToMsec() +
            std::int64_t{86'400'000});
        char buf[16];
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", next.year, next.month, next.day);
        day = buf;
    }
    ResultText(ctx, day + " 00:00:00");
    return true;
}

// TRUNC and ROUND: of a date (see DateRound) or of a number, to a number of places.
void FnRound(sqlite3_context* ctx, int argc, sqlite3_value** argv, bool cut) {
    if (IsNull(argv[0]) || (argc > 1 && IsNull(argv[1]))) {
        sqlite3_result_null(ctx);
        return;
    }
    if (DateRound(ctx, argc, argv, cut))
        return;
    OraNum n, p;
    if (!NumberOf(argv[0], n) || (argc > 1 && !NumberOf(argv[1], p))) {
        Fail(ctx, "ORA-01722: invalid number");
        return;
    }
    // The places argument is cut to a whole number and held to ±1000. A big number is beyond that
    // range either way, so only its sign is read.
    long long places = 0;
    if (argc > 1) {
        if (p.kind == OraNum::Kind::Big) {
            places = p.big[0] == '-' ? -1000 : 1000;
        } else {
            const double d = p.kind == OraNum::Kind::Int ? static_cast<double>(p.i) : p.d;
            places = static_cast<long long>(std::clamp(std::trunc(d), -1000.0, 1000.0));
        }
    }
    std::string fixed;
    bool negative = false;
    switch (n.kind) {
        case OraNum::Kind::Int:
            negative = n.i < 0;
            fixed = std::to_string(n.i);
            if (negative)
                fixed.erase(0, 1);
            break;
        case OraNum::Kind::Big:
            negative = n.big[0] == '-';
            fixed = negative ? n.big.substr(1) : n.big;
            break;
        case OraNum::Kind::Real: {
            // The shortest decimal that reads back as the double: the digits as typed.
            char buf[400];
            const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(n.d), std::chars_format::fixed);
            fixed.assign(buf, r.ptr);
            negative = n.d < 0;
            break;
        }
    }
    OraNum out;
    const std::string rounded = RoundDecimal(fixed, static_cast<int>(places), cut);
    // The sign is put back unless the result rounded to "0", so -0.4 rounds to 0 rather than -0.
    if (!ParseOraNum((negative && rounded != "0" ? "-" : "") + rounded, out)) {
        Fail(ctx, "ORA-01722: invalid number");
        return;
    }
    ResultNumber(ctx, out);
}
void FnTrunc(sqlite3_context* ctx, int argc, sqlite3_value** argv) { FnRound(ctx, argc, argv, true); }
void FnRoundHalfUp(sqlite3_context* ctx, int argc, sqlite3_value** argv) { FnRound(ctx, argc, argv, false); }

// A NULL or empty search text returns the text unchanged, and a NULL replacement removes each
// occurrence. The size is checked before each append, so an oversized result fails before it is
// built.
void FnReplace(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (IsNull(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    const std::string s = Text(argv[0]);
    const std::string from = argc > 1 ? Text(argv[1]) : std::string();
    const std::string to = argc > 2 ? Text(argv[2]) : std::string();
    if (from.empty()) {
        ResultText(ctx, s);
        return;
    }
    std::string out;
    std::size_t start = 0;
    // Occurrences are found from left to right without overlap: replacing 'aa' in 'aaa' changes
    // only the first two characters.
    for (std::size_t p; (p = s.find(from, start)) != std::string::npos; start = p + from.size()) {
        if (out.size() + (p - start) + to.size() > kMaxReplaceResult) {
            Fail(ctx, kTooLong);
            return;
        }
        out.append(s, start, p - start);
        out += to;
    }
    if (out.size() + (s.size() - start) > kMaxReplaceResult) {
        Fail(ctx, kTooLong);
        return;
    }
    out.append(s, start, std::string::npos);
    ResultText(ctx, out);
}

// Numbers and NULL pass unchanged, while a text is parsed by Oracle's rules or fails.
void FnToNumber(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (IsNull(argv[0]) || Numeric(argv[0])) {
        sqlite3_result_value(ctx, argv[0]);
        return;
    }
    OraNum n;
    if (!ParseOraNum(Text(argv[0]), n)) {
        Fail(ctx, "ORA-01722: invalid number");
        return;
    }
    ResultNumber(ctx, n);
}

// An operand of Oracle's arithmetic: a number, or a text that reads as one. False (the
// call's answer set) for NULL and for anything else.
bool ArithOperand(sqlite3_context* ctx, sqlite3_value* v, OraNum& out) {
    if (IsNull(v)) {
        sqlite3_result_null(ctx);
        return false;
    }
    if (NumberOf(v, out))
        return true;
    // A text that the YYYY model can format is a date, and it is refused with ORA-03001 instead of
    // ORA-01722.
    std::string day;
    if (FormatOraDate(Text(v), "YYYY", day))
        Fail(ctx, "ORA-03001: unimplemented feature (date arithmetic in the local dictionary)");
    else
        Fail(ctx, "ORA-01722: invalid number");
    return false;
}

void ResultArith(sqlite3_context* ctx, const OraNum& n) {
    // A real result that is infinite or NaN fails as numeric overflow.
    if (n.kind == OraNum::Kind::Real && !std::isfinite(n.d))
        Fail(ctx, "ORA-01426: numeric overflow");
    else
        ResultNumber(ctx, n);
}

// One instance per OraNum operation. A NULL operand gives NULL and a non-number fails;
// ArithOperand sets both results.
template <OraNum (*Op)(const OraNum&, const OraNum&)>
void FnBinary(sqlite3_context* ctx, int, sqlite3_value** argv) {
    OraNum a, b;
    // && stops at the first operand that sets the result, so a failing left operand reports its
    // own error.
    if (ArithOperand(ctx, argv[0], a) && ArithOperand(ctx, argv[1], b))
        ResultArith(ctx, Op(a, b));
}

void FnDiv(sqlite3_context* ctx, int, sqlite3_value** argv) {
    OraNum a, b, q;
    if (!ArithOperand(ctx, argv[0], a) || !ArithOperand(ctx, argv[1], b))
        return;
    // A false from DivOraNum is reported as division by zero.
    if (!DivOraNum(a, b, q))
        Fail(ctx, "ORA-01476: divisor is equal to zero");
    else
        ResultArith(ctx, q);
}

void FnNeg(sqlite3_context* ctx, int, sqlite3_value** argv) {
    OraNum a;
    if (ArithOperand(ctx, argv[0], a))
        ResultNumber(ctx, NegOraNum(a));
}

void FnNum(sqlite3_context* ctx, int, sqlite3_value** argv) {
    OraNum a;
    if (ArithOperand(ctx, argv[0], a))
        ResultNumber(ctx, a);
}

// SUM and AVG over Oracle's numbers: a text that is no number fails the query, whole
// numbers add exactly. The state lives in SQLite's aggregate memory (zeroed at first).
struct SumState {
    std::int64_t count;
    int kind;  // OraNum::Kind
    std::int64_t i;
    double d;
    char big[kMaxNumberDigits + 2];
};

OraNum Total(const SumState& s) {
    OraNum n;
    n.kind = static_cast<OraNum::Kind>(s.kind);
    n.i = s.i;
    n.d = s.d;
    if (n.kind == OraNum::Kind::Big)
        n.big = s.big;
    return n;
}

void Keep(SumState& s, const OraNum& n) {
    // Digits too long for the buffer are kept as the nearest double instead, so that sum is no
    // longer exact.
    if (n.kind == OraNum::Kind::Big && n.big.size() >= sizeof s.big) {
        Keep(s, FromReal(std::strtod(n.big.c_str(), nullptr)));
        return;
    }
    s.kind = static_cast<int>(n.kind);
    s.i = n.i;
    s.d = n.d;
    if (n.kind == OraNum::Kind::Big)
        std::snprintf(s.big, sizeof s.big, "%s", n.big.c_str());
}

// Serves as the step and, with add false, as the inverse that SQLite calls when a row leaves a
// window frame. count tracks the non-NULL rows in the total.
void SumStep(sqlite3_context* ctx, sqlite3_value* v, bool add) {
    if (IsNull(v))
        return;
    OraNum n;
    // A non-number fails the query through ArithOperand before any state is allocated.
    if (!ArithOperand(ctx, v, n))
        return;
    auto* s = static_cast<SumState*>(sqlite3_aggregate_context(ctx, sizeof(SumState)));
    if (!s) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    Keep(*s, add ? AddOraNum(Total(*s), n) : SubOraNum(Total(*s), n));
    s->count += add ? 1 : -1;
}

void FnSumStep(sqlite3_context* ctx, int, sqlite3_value** argv) { SumStep(ctx, argv[0], true); }
void FnSumInverse(sqlite3_context* ctx, int, sqlite3_value** argv) { SumStep(ctx, argv[0], false); }

void SumResult(sqlite3_context* ctx, bool average) {
    const auto* s = static_cast<SumState*>(sqlite3_aggregate_context(ctx, 0));
    // s is null when no step ever asked for memory; no rows, or only NULL rows, give NULL.
    if (!s || s->count == 0) {
        sqlite3_result_null(ctx);
        return;
    }
    OraNum out = Total(*s);
    // AVG divides the total by the count of non-NULL rows.
    if (average)
        DivOraNum(Total(*s), FromInt(s->count), out);
    ResultArith(ctx, out);
}
void FnSumValue(sqlite3_context* ctx) { SumResult(ctx, false); }
void FnAvgValue(sqlite3_context* ctx) { SumResult(ctx, true); }

// SQLite calls the functions from C: no exception may unwind through it, so each
// function reports one as an Oracle error of its own.
template <void (*F)(sqlite3_context*, int, sqlite3_value**)>
void Guarded(sqlite3_context* ctx, int argc, sqlite3_value** argv) noexcept {
    try {
        F(ctx, argc, argv);
    } catch (const std::bad_alloc&) {
        sqlite3_result_error_nomem(ctx);
    } catch (const std::exception& e) {
        Fail(ctx, std::string("ORA-06502: PL/SQL: numeric or value error: ") + e.what());
    } catch (...) {
        Fail(ctx, "ORA-06502: PL/SQL: numeric or value error");
    }
}

// The same guard for the value and final callbacks, which take only the context.
template <void (*F)(sqlite3_context*)>
void GuardedValue(sqlite3_context* ctx) noexcept {
    try {
        F(ctx);
    } catch (const std::bad_alloc&) {
        sqlite3_result_error_nomem(ctx);
    } catch (...) {
        Fail(ctx, "ORA-06502: PL/SQL: numeric or value error");
    }
}

}  // namespace

FunctionSet::FunctionSet() : impl_(std::make_unique<Impl>()) {
    impl_->matchContext = pcre2_match_context_create(nullptr);
    pcre2_set_match_limit(impl_->matchContext, 5'000'000);  // bounded work on typed patterns
}

FunctionSet::~FunctionSet() = default;

// Each Oracle name is registered once per arity, and -1 accepts any count. impl_ becomes every
// function's user data, which FnRegexpLike reads. Registering LIKE with 2 and 3 arguments replaces
// SQLite's LIKE operator and its ESCAPE form.
void FunctionSet::Register(sqlite3* db) {
    struct Fn {
        const char* name;
        int argc;
        void (*fn)(sqlite3_context*, int, sqlite3_value**);
        bool deterministic;
    };
    static const Fn kFns[] = {
        {"LD_SYSDATE", 0, Guarded<FnSysdate>, false},
        {"LD_CONCAT", -1, Guarded<FnConcat>, true},
        {"DECODE", -1, Guarded<FnDecode>, true},
        {"NVL", 2, Guarded<FnNvl>, true},
        {"NVL2", 3, Guarded<FnNvl2>, true},
        {"TO_CHAR", 1, Guarded<FnToChar>, true},
        {"TO_CHAR", 2, Guarded<FnToChar>, true},
        {"INSTR", 2, Guarded<FnInstr>, true},
        {"INSTR", 3, Guarded<FnInstr>, true},
        {"INSTR", 4, Guarded<FnInstr>, true},
        {"SUBSTR", 2, Guarded<FnSubstr>, true},
        {"SUBSTR", 3, Guarded<FnSubstr>, true},
        {"UPPER", 1, Guarded<FnUpper>, true},
        {"LOWER", 1, Guarded<FnLower>, true},
        {"LIKE", 2, Guarded<FnLike>, true},
        {"LIKE", 3, Guarded<FnLike>, true},
        {"REGEXP_LIKE", 2, Guarded<FnRegexpLike>, true},
        {"REGEXP_LIKE", 3, Guarded<FnRegexpLike>, true},
        {"LEAST", -1, Guarded<FnLeast>, true},
        {"GREATEST", -1, Guarded<FnGreatest>, true},
        {"TRIM", 1, Guarded<FnTrim>, true},
        {"REPLACE", 2, Guarded<FnReplace>, true},
        {"REPLACE", 3, Guarded<FnReplace>, true},
        {"TO_NUMBER", 1, Guarded<FnToNumber>, true},
        {"LTRIM", 1, Guarded<FnLTrim>, true},
        {"LTRIM", 2, Guarded<FnLTrim>, true},
        {"RTRIM", 1, Guarded<FnRTrim>, true},
        {"RTRIM", 2, Guarded<FnRTrim>, true},
        {"LENGTH", 1, Guarded<FnLength>, true},
        {"TRUNC", 1, Guarded<FnTrunc>, true},
        {"TRUNC", 2, Guarded<FnTrunc>, true},
        {"ROUND", 1, Guarded<FnRoundHalfUp>, true},
        {"ROUND", 2, Guarded<FnRoundHalfUp>, true},
        {"LD_ADD", 2, Guarded<FnBinary<AddOraNum>>, true},
        {"LD_SUB", 2, Guarded<FnBinary<SubOraNum>>, true},
        {"LD_MUL", 2, Guarded<FnBinary<MulOraNum>>, true},
        {"LD_DIV", 2, Guarded<FnDiv>, true},
        {"LD_NEG", 1, Guarded<FnNeg>, true},
        {"LD_NUM", 1, Guarded<FnNum>, true},
    };
    for (const Fn& f : kFns)
        sqlite3_create_function_v2(db, f.name, f.argc, SQLITE_UTF8 | (f.deterministic ? SQLITE_DETERMINISTIC : 0),
                                   impl_.get(), f.fn, nullptr, nullptr, nullptr);
    struct Aggregate {
        const char* name;
        void (*value)(sqlite3_context*);
    };
    static const Aggregate kAggregates[] = {{"SUM", GuardedValue<FnSumValue>}, {"AVG", GuardedValue<FnAvgValue>}};
    // SUM and AVG are window functions so that SQLite can call the inverse as frames slide. One
    // value callback serves as both the value and the final callback.
    for (const Aggregate& a : kAggregates)
        sqlite3_create_window_function(db, a.name, 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, Guarded<FnSumStep>,
                                       a.value, a.value, Guarded<FnSumInverse>, nullptr);
}

}  // namespace db::localdict
