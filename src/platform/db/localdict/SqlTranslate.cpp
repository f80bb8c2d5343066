#include "platform/db/localdict/SqlTranslate.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <optional>
#include <set>

#include "platform/db/Db.h"
#include "platform/db/localdict/OraNumber.h"
#include "platform/db/localdict/SqlRules.h"
#include "platform/db/localdict/SqlSigView.h"
#include "platform/text/Ascii.h"

namespace db::localdict {
namespace {

bool IdentStart(unsigned char c) { return std::isalpha(c) || c == '_' || c >= 0x80; }
bool IdentChar(unsigned char c) { return std::isalnum(c) || c == '_' || c == '$' || c == '#' || c >= 0x80; }

// Length of a q-quoted literal (q'[...]') starting at pos, or 0 when there is none.
std::size_t QQuoteLength(std::string_view s, std::size_t pos) {
    if (pos + 2 >= s.size() || (s[pos] != 'q' && s[pos] != 'Q') || s[pos + 1] != '\'')
        return 0;
    const char open = s[pos + 2];
    char close = open;
    switch (open) {
        case '[': close = ']'; break;
        case '(': close = ')'; break;
        case '{': close = '}'; break;
        case '<': close = '>'; break;
        default: break;
    }
    for (std::size_t i = pos + 3; i + 1 < s.size(); ++i)
        if (s[i] == close && s[i + 1] == '\'')
            return i + 2 - pos;
    return 0;
}

// Whether the text at p stands where a table name goes: SQLite takes a string literal
// there as the name of a table.
bool TableSlot(SigView& v, std::size_t p) {
    static const std::set<std::string> kOtherClauses = {"SELECT", "WHERE", "GROUP", "ORDER",  "HAVING",
                                                        "ON",     "USING", "SET",   "VALUES", "BY"};
    if (p == 0)
        return false;
    if (v.Word(p - 1, "FROM") || v.Word(p - 1, "JOIN"))
        return true;
    if (!v.Is(p - 1, ","))
        return false;
    for (std::size_t q = p - 1; q-- > 0;) {
        if (v.depth[q] < v.depth[p])
            return false;
        if (v.depth[q] != v.depth[p] || v[q].kind != TokKind::Ident)
            continue;
        const std::string u = ascii::Upper(v[q].text);
        if (u == "FROM")
            return true;
        if (kOtherClauses.count(u))
            return false;
    }
    return false;
}

// The text of a plain string literal, or "" for anything else.
std::string LiteralText(const std::string& literal) {
    if (literal.size() < 2 || literal.front() != '\'' || literal.back() != '\'')
        return {};
    std::string out;
    for (std::size_t i = 1; i + 1 < literal.size(); ++i) {
        out += literal[i];
        if (literal[i] == '\'' && literal[i + 1] == '\'')
            ++i;
    }
    return out;
}

// Oracle's longest name, in bytes.
constexpr std::size_t kMaxIdentifier = 128;

// A whole-number literal too large for SQLite's 64-bit integers (which would round it to a
// double) becomes its encoded BLOB, which is stored, compared and read exactly; a unary
// minus before it joins it.
void BigLiteral(SigView& v, std::size_t p) {
    const std::string& text = v[p].text;
    if (text.find_first_not_of("0123456789") != std::string::npos)
        return;
    const std::size_t first = std::min(text.find_first_not_of('0'), text.size() - 1);
    const std::string digits = text.substr(first);
    if (digits.size() < 19 || digits.size() > 38 || (digits.size() == 19 && digits <= "9223372036854775807"))
        return;
    std::string sign;
    if (p > 0 && v.Is(p - 1, "-") && UnarySign(v, p - 1)) {
        Erase(v[p - 1]);
        sign = "-";
    }
    v[p].kind = TokKind::String;
    v[p].text = BigNumberLiteral(sign + digits);
}

void SimplePass(std::vector<Token>& toks, const TranslateContext& ctx) {
    SigView v(toks);
    const std::string apex = ascii::Upper(ctx.apexSchema);
    for (std::size_t p = 0; p < v.size(); ++p) {
        Token& t = v[p];
        const bool afterDot = p > 0 && v.Is(p - 1, ".");
        if ((t.kind == TokKind::Ident && t.text.size() > kMaxIdentifier) ||
            (t.kind == TokKind::QuotedIdent && t.text.size() > kMaxIdentifier + 2))
            throw Error(972, "ORA-00972: identifier is too long");
        if (t.kind == TokKind::Ident) {
            const std::string u = ascii::Upper(t.text);
            if (!afterDot && v.Is(p + 1, ".") && (u == "SYS" || (!apex.empty() && u == apex))) {
                Erase(v[p]);
                Erase(v[p + 1]);
                ++p;
            } else if (u == "USER" && !afterDot && !v.Is(p + 1, ".") && !v.Is(p + 1, "(")) {
                t.kind = TokKind::String;
                t.text = QuoteLiteral(ctx.sessionUser);
            } else if ((u == "SYSDATE" || u == "SYSTIMESTAMP" || u == "CURRENT_DATE") && !afterDot) {
                // The dictionary holds dates as text: adding days to one would give a number.
                if (v.Is(p + 1, "+") || v.Is(p + 1, "-") || (p > 0 && (v.Is(p - 1, "+") || v.Is(p - 1, "-"))))
                    throw Error(3001, "ORA-03001: unimplemented feature (date arithmetic with " + u + ")");
                t.text = "LD_SYSDATE()";
            } else if (u == "DEFERRABLE") {
                t.kind = TokKind::QuotedIdent;
                t.text = QuoteName(u);
            } else if (ctx.denied && !v.Is(p + 1, ".") && ctx.denied(u)) {
                throw Error(942, "ORA-00942: table or view does not exist");
            } else if (u == "MINUS" && !afterDot) {
                t.text = "EXCEPT";
            }
        } else if (t.kind == TokKind::QuotedIdent && ctx.denied && t.text.size() > 2 &&
                   ctx.denied(ascii::Upper(t.text.substr(1, t.text.size() - 2)))) {
            throw Error(942, "ORA-00942: table or view does not exist");
        } else if (t.kind == TokKind::String) {
            std::string s = t.text;
            if (s[0] == 'n' || s[0] == 'N')
                s.erase(0, 1);
            if (s[0] == 'q' || s[0] == 'Q')
                s = QuoteLiteral(s.substr(3, s.size() - 5));
            if (ctx.denied && TableSlot(v, p) && ctx.denied(ascii::Upper(LiteralText(s))))
                throw Error(942, "ORA-00942: table or view does not exist");
            t.text = s == "''" ? "NULL" : s;
        } else if (t.kind == TokKind::Number) {
            BigLiteral(v, p);
        } else if (t.kind == TokKind::Bind) {
            t.text = ascii::Upper(t.text);
        }
    }
    for (auto& t : toks)
        if (t.kind == TokKind::Comment && t.text.compare(0, 2, "--") == 0) {
            // Statements are rebuilt from pieces below: a line comment must not swallow them.
            std::string body = t.text.substr(2);
            std::size_t star;
            while ((star = body.find("*/")) != std::string::npos)
                body.erase(star, 2);
            t.text = "/*" + body + "*/";
        }
}

// The dictionary stands in for Oracle: a function Oracle does not have must fail as it
// would there (ORA-00904), not answer by SQLite's function of that name. The list holds
// Oracle's functions that answer here as Oracle does: ours and SQLite's that agree.
void RefuseForeignFunctions(std::vector<Token>& toks) {
    static const std::set<std::string> kOracle = {
        "ABS",   "AVG",     "COALESCE",    "COUNT",   "DECODE", "DENSE_RANK", "GREATEST", "INSTR",
        "LEAST", "LENGTH",  "LOWER",       "LTRIM",   "MAX",    "MIN",        "NULLIF",   "NVL",
        "NVL2",  "RANK",    "REGEXP_LIKE", "REPLACE", "ROUND",  "ROW_NUMBER", "RTRIM",    "SUBSTR",
        "SUM",   "TO_CHAR", "TO_NUMBER",   "TRIM",    "TRUNC",  "UPPER",      "CAST"};
    // Words a "(" may follow that call nothing.
    static const std::set<std::string> kWords = {
        "ALL",    "AND",    "ANY",   "AS",    "BETWEEN", "BY",    "CASE",      "DISTINCT",  "ELSE",   "END",
        "EXCEPT", "EXISTS", "FROM",  "GROUP", "HAVING",  "IN",    "INTERSECT", "INTO",      "IS",     "JOIN",
        "LIKE",   "MINUS",  "NOT",   "ON",    "OR",      "ORDER", "OVER",      "PARTITION", "SELECT", "SOME",
        "TABLE",  "THEN",   "UNION", "USING", "VALUES",  "WHEN",  "WHERE",     "WITH"};
    // The types a CAST may name with a length.
    static const std::set<std::string> kSizedTypes = {"CHAR", "NUMBER", "VARCHAR", "VARCHAR2"};
    SigView v(toks);
    for (std::size_t p = 0; p + 1 < v.size(); ++p) {
        if (v[p].kind != TokKind::Ident || !v.Is(p + 1, "(") || (p > 0 && v.Is(p - 1, ".")) || v.Is(p + 2, "+"))
            continue;
        if (p > 0 && (v.Word(p - 1, "INTO") || v.Word(p - 1, "TABLE")))
            continue;  // a table's column list
        const std::string u = ascii::Upper(v[p].text);
        if (p > 0 && v.Word(p - 1, "AS") && kSizedTypes.count(u))
            continue;
        if (!kOracle.count(u) && !kWords.count(u))
            throw Error(904, "ORA-00904: \"" + u + "\": invalid identifier");
    }
}

// ORDER BY keeps Oracle's NULL order: last when ascending, first when descending,
// unless the statement names one.
void NullOrderPass(std::vector<Token>& toks) {
    static const std::set<std::string> kEnds = {"LIMIT", "OFFSET",    "FETCH",  "FOR",
                                                "UNION", "INTERSECT", "EXCEPT", "MINUS"};
    SigView v(toks);
    auto close = [&](std::size_t a, std::size_t b) {
        bool named = false;
        for (std::size_t q = a; q <= b; ++q)
            named = named || (v.depth[q] == v.depth[a] && v.Word(q, "NULLS"));
        if (!named)
            v[b].text += v.Word(b, "DESC") ? " NULLS FIRST" : " NULLS LAST";
    };
    for (std::size_t p = 0; p + 2 < v.size(); ++p) {
        if (!v.Word(p, "ORDER") || !v.Word(p + 1, "BY"))
            continue;
        const int d = v.depth[p];
        std::size_t start = p + 2, q = p + 2;
        for (; q < v.size(); ++q) {
            if (v.depth[q] < d || v.Is(q, ";") ||
                (v.depth[q] == d && v[q].kind == TokKind::Ident && kEnds.count(ascii::Upper(v[q].text))))
                break;
            if (v.depth[q] == d && v.Is(q, ",")) {
                if (q > start)
                    close(start, q - 1);
                start = q + 1;
            }
        }
        if (q > start)
            close(start, q - 1);
        p = q > p + 2 ? q - 1 : p;
    }
}

bool ClauseEnd(SigView& v, std::size_t p) {
    static const std::set<std::string> kEnds = {"WHERE",  "GROUP",     "ORDER",   "HAVING", "UNION",
                                                "EXCEPT", "INTERSECT", "CONNECT", "START"};
    return v.Is(p, ";") || (v[p].kind == TokKind::Ident && kEnds.count(ascii::Upper(v[p].text)));
}

// The clauses of one query block, as significant-token positions: its FROM, the
// WHERE that ends the FROM list, and the end of the WHERE clause (one past).
struct BlockClauses {
    std::size_t from = 0;
    std::size_t where = 0;
    std::size_t whereEnd = 0;
    int depth = 0;
};

// A significant-token range, both ends included.
using TokRange = std::pair<std::size_t, std::size_t>;

// One table of the FROM list, with the join conditions that name it with (+).
struct FromItem {
    std::size_t a, b;
    std::string alias;
    std::vector<std::string> on;
};

// Finds FROM .. WHERE .. end of the block whose FROM keyword sits at token index
// fromTok; none when the block has no WHERE right after a non-empty FROM list.
std::optional<BlockClauses> FindClauses(SigView& v, std::size_t fromTok) {
    const auto it = std::find(v.at.begin(), v.at.end(), fromTok);
    if (it == v.at.end())
        return std::nullopt;
    BlockClauses c;
    c.from = static_cast<std::size_t>(it - v.at.begin());
    c.depth = v.depth[c.from];
    const int d = c.depth;
    std::size_t listEnd = c.from + 1;
    while (listEnd < v.size() && v.depth[listEnd] >= d && !(v.depth[listEnd] == d && ClauseEnd(v, listEnd)))
        ++listEnd;
    if (listEnd >= v.size() || !v.Word(listEnd, "WHERE") || v.depth[listEnd] != d || listEnd == c.from + 1)
        return std::nullopt;
    c.where = listEnd;
    c.whereEnd = c.where + 1;
    while (c.whereEnd < v.size() && v.depth[c.whereEnd] >= d && !(v.depth[c.whereEnd] == d && ClauseEnd(v, c.whereEnd)))
        ++c.whereEnd;
    return c;
}

// The AND-separated conditions of the WHERE clause (an AND of BETWEEN stays
// inside its condition); none when the clause has no (+) mark or has an OR.
std::optional<std::vector<TokRange>> WhereConditions(SigView& v, const BlockClauses& c) {
    bool marks = false, hasOr = false;
    std::vector<TokRange> conds;
    std::size_t condStart = c.where + 1;
    bool between = false;
    for (std::size_t p = c.where + 1; p < c.whereEnd; ++p) {
        if (v.depth[p] != c.depth)
            continue;
        if (v[p].kind == TokKind::OuterMark)
            marks = true;
        else if (v.Word(p, "OR"))
            hasOr = true;
        else if (v.Word(p, "BETWEEN"))
            between = true;
        else if (v.Word(p, "AND")) {
            if (between) {
                between = false;
                continue;
            }
            conds.emplace_back(condStart, p - 1);
            condStart = p + 1;
        }
    }
    conds.emplace_back(condStart, c.whereEnd - 1);
    if (!marks || hasOr)
        return std::nullopt;
    return conds;
}

// The comma-separated tables of the FROM list; none when one of them is empty.
std::optional<std::vector<FromItem>> FromItems(SigView& v, const BlockClauses& c) {
    std::vector<FromItem> items;
    std::size_t itemStart = c.from + 1;
    for (std::size_t p = c.from + 1; p <= c.where; ++p)
        if (p == c.where || (v.depth[p] == c.depth && v.Is(p, ","))) {
            if (p == itemStart)
                return std::nullopt;
            FromItem item{itemStart, p - 1, ascii::Upper(v[p - 1].text), {}};
            if (v[p - 1].kind == TokKind::QuotedIdent)
                item.alias = ascii::Upper(v[p - 1].text.substr(1, v[p - 1].text.size() - 2));
            items.push_back(item);
            itemStart = p + 1;
        }
    return items;
}

// Removes the (+) marks and gives each condition whose marks all name one table
// to that table's join; returns the conditions left for the WHERE clause, none
// when a condition is empty.
std::optional<std::vector<std::string>> AssignConditions(SigView& v, const BlockClauses& c,
                                                         const std::vector<TokRange>& conds,
                                                         std::vector<FromItem>& items) {
    std::vector<std::string> remaining;
    for (const auto& [a, b] : conds) {
        if (a > b)
            return std::nullopt;
        std::set<std::string> aliases;
        for (std::size_t p = a; p <= b; ++p)
            if (v[p].kind == TokKind::OuterMark && v.depth[p] == c.depth) {
                if (p >= 3 && v.Name(p - 1) && v.Is(p - 2, ".") && v.Name(p - 3))
                    aliases.insert(ascii::Upper(v[p - 3].text));
                else
                    aliases.insert(std::string());
                v[p].text.clear();
            }
        const std::string text = v.Text(a, b);
        FromItem* owner = nullptr;
        if (aliases.size() == 1)
            for (auto& item : items)
                if (item.alias == *aliases.begin())
                    owner = &item;
        if (owner)
            owner->on.push_back(text);
        else
            remaining.push_back(text);
    }
    return remaining;
}

// Writes the block's FROM .. WHERE text again with LEFT JOINs; nothing when every
// table would be joined.
void RebuildBlock(std::vector<Token>& toks, SigView& v, const BlockClauses& c, const std::vector<FromItem>& items,
                  const std::vector<std::string>& remaining) {
    std::string from, joins;
    for (const auto& item : items) {
        const std::string text = v.Text(item.a, item.b);
        if (item.on.empty()) {
            from += (from.empty() ? "" : ", ") + text;
        } else {
            joins += " LEFT JOIN " + text + " ON ";
            for (std::size_t i = 0; i < item.on.size(); ++i)
                joins += (i ? " AND " : "") + item.on[i];
        }
    }
    if (from.empty())
        return;
    std::string rebuilt = " " + from + joins;
    if (!remaining.empty()) {
        rebuilt += " WHERE ";
        for (std::size_t i = 0; i < remaining.size(); ++i)
            rebuilt += (i ? " AND " : "") + remaining[i];
    }
    rebuilt += " ";
    const std::size_t first = v.at[c.from + 1], last = v.at[c.whereEnd - 1];
    for (std::size_t i = first; i <= last; ++i)
        Erase(toks[i]);
    toks[first].kind = TokKind::Op;
    toks[first].text = rebuilt;
}

// Rewrites one query block whose FROM keyword sits at token index fromTok.
void OuterJoinBlock(std::vector<Token>& toks, std::size_t fromTok) {
    SigView v(toks);
    const auto clauses = FindClauses(v, fromTok);
    if (!clauses)
        return;
    const auto conds = WhereConditions(v, *clauses);
    if (!conds)
        return;
    auto items = FromItems(v, *clauses);
    if (!items)
        return;
    const auto remaining = AssignConditions(v, *clauses, *conds, *items);
    if (!remaining)
        return;
    RebuildBlock(toks, v, *clauses, *items, *remaining);
}

void OuterJoinPass(std::vector<Token>& toks) {
    std::vector<std::size_t> froms;
    for (std::size_t i = 0; i < toks.size(); ++i)
        if (toks[i].kind == TokKind::Ident && ascii::Upper(toks[i].text) == "FROM")
            froms.push_back(i);
    for (auto it = froms.rbegin(); it != froms.rend(); ++it)
        if (toks[*it].kind == TokKind::Ident)
            OuterJoinBlock(toks, *it);
    for (auto& t : toks)
        if (t.kind == TokKind::OuterMark)
            t.text.clear();
}

}  // namespace

std::string QuoteLiteral(std::string_view text) {
    std::string out = "'";
    for (char c : text) {
        if (c == '\'')
            out += '\'';
        out += c;
    }
    return out + "'";
}

std::string QuoteName(std::string_view name) {
    std::string out = "\"";
    for (char c : name) {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + "\"";
}

std::vector<Token> Tokenize(std::string_view s) {
    std::vector<Token> out;
    std::size_t i = 0;
    auto push = [&](TokKind kind, std::size_t len) {
        out.push_back(Token{kind, std::string(s.substr(i, len))});
        i += len;
    };
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        std::size_t j = i;
        if (std::isspace(c)) {
            while (j < s.size() && std::isspace(static_cast<unsigned char>(s[j])))
                ++j;
            push(TokKind::Space, j - i);
        } else if (s.compare(i, 2, "--") == 0) {
            j = s.find('\n', i);
            push(TokKind::Comment, (j == std::string_view::npos ? s.size() : j) - i);
        } else if (s.compare(i, 2, "/*") == 0) {
            j = s.find("*/", i + 2);
            push(TokKind::Comment, (j == std::string_view::npos ? s.size() : j + 2) - i);
        } else if (std::size_t q = QQuoteLength(s, i); q) {
            push(TokKind::String, q);
        } else if ((c == 'n' || c == 'N') && (q = QQuoteLength(s, i + 1)) != 0) {
            push(TokKind::String, q + 1);
        } else if (c == '\'' || ((c == 'n' || c == 'N') && i + 1 < s.size() && s[i + 1] == '\'')) {
            j = c == '\'' ? i + 1 : i + 2;
            while (j < s.size()) {
                if (s[j] == '\'') {
                    if (j + 1 < s.size() && s[j + 1] == '\'') {
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                ++j;
            }
            push(TokKind::String, j - i);
        } else if (c == '"') {
            j = s.find('"', i + 1);
            push(TokKind::QuotedIdent, (j == std::string_view::npos ? s.size() : j + 1) - i);
        } else if (IdentStart(c)) {
            while (j < s.size() && IdentChar(static_cast<unsigned char>(s[j])))
                ++j;
            push(TokKind::Ident, j - i);
        } else if (std::isdigit(c) ||
                   (c == '.' && i + 1 < s.size() && std::isdigit(static_cast<unsigned char>(s[i + 1])))) {
            while (j < s.size() && (std::isdigit(static_cast<unsigned char>(s[j])) || s[j] == '.'))
                ++j;
            if (j < s.size() && (s[j] == 'e' || s[j] == 'E')) {
                std::size_t k = j + 1;
                if (k < s.size() && (s[k] == '+' || s[k] == '-'))
                    ++k;
                if (k < s.size() && std::isdigit(static_cast<unsigned char>(s[k]))) {
                    j = k;
                    while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j])))
                        ++j;
                }
            }
            push(TokKind::Number, j - i);
        } else if (c == ':' && i + 1 < s.size() && IdentStart(static_cast<unsigned char>(s[i + 1]))) {
            j = i + 1;
            while (j < s.size() && IdentChar(static_cast<unsigned char>(s[j])))
                ++j;
            push(TokKind::Bind, j - i);
        } else if (c == '(') {
            j = i + 1;
            while (j < s.size() && s[j] == ' ')
                ++j;
            std::size_t k = j < s.size() && s[j] == '+' ? j + 1 : 0;
            while (k && k < s.size() && s[k] == ' ')
                ++k;
            if (k && k < s.size() && s[k] == ')')
                push(TokKind::OuterMark, k + 1 - i);
            else
                push(TokKind::Op, 1);
        } else {
            static const char* kTwo[] = {"||", "<=", ">=", "<>", "!=", ":=", "=>"};
            std::size_t len = 1;
            for (const char* two : kTwo)
                if (s.compare(i, 2, two) == 0)
                    len = 2;
            push(TokKind::Op, len);
        }
    }
    return out;
}

namespace {

// A negative number beyond 64 bits is held as a text, which SQLite orders above every
// number and, among its kind, in reverse: a statement that names a column holding one and
// compares or sorts by anything but equality is refused rather than answered wrongly.
void RefuseNegativeBigOrder(const std::vector<Token>& toks, const TranslateContext& ctx) {
    if (!ctx.negativeBigColumn)
        return;
    static const std::set<std::string> kOrdering = {"<",   ">",   "<=",       ">=",    "BETWEEN", "ORDER",
                                                    "MIN", "MAX", "GREATEST", "LEAST", "SUM",     "AVG"};
    bool names = false, orders = false;
    for (const auto& t : toks) {
        if (t.kind == TokKind::Ident || t.kind == TokKind::QuotedIdent) {
            const std::string u = ascii::Upper(
                t.kind == TokKind::QuotedIdent && t.text.size() > 2 ? t.text.substr(1, t.text.size() - 2) : t.text);
            names = names || ctx.negativeBigColumn(u);
            orders = orders || (t.kind == TokKind::Ident && kOrdering.count(u));
        } else if (t.kind == TokKind::Op) {
            orders = orders || kOrdering.count(t.text);
        }
    }
    if (names && orders)
        throw Error(3001, "ORA-03001: unimplemented feature (ordering of a negative number of more than 19 digits)");
}

}  // namespace

std::string EncodeBigLiterals(std::string_view sql) {
    int run = 0;
    bool long_run = false;
    for (char c : sql) {
        run = std::isdigit(static_cast<unsigned char>(c)) ? run + 1 : 0;
        long_run = long_run || run >= 19;
    }
    if (!long_run)
        return std::string(sql);
    std::vector<Token> toks = Tokenize(sql);
    SigView v(toks);
    for (std::size_t p = 0; p < v.size(); ++p)
        if (v[p].kind == TokKind::Number)
            BigLiteral(v, p);
    std::string out;
    for (const auto& t : toks)
        out += t.text;
    return out;
}

std::string TranslateSql(std::string_view oracleSql, const TranslateContext& context) {
    std::vector<Token> toks = Tokenize(oracleSql);
    {
        // Oracle takes no statement terminator in a statement's text.
        std::size_t last = toks.size();
        while (last > 0 && !IsSig(toks[last - 1]))
            --last;
        if (last > 0 && toks[last - 1].kind == TokKind::Op && toks[last - 1].text == ";")
            throw Error(911, "ORA-00911: invalid character");
    }
    RefuseNonOracle(toks);
    RefuseForeignFunctions(toks);
    RefuseNegativeBigOrder(toks, context);
    SimplePass(toks, context);
    NullOrderPass(toks);
    OuterJoinPass(toks);
    std::string out;
    for (const auto& t : toks)
        out += t.text;
    while (!out.empty() && std::isspace(static_cast<unsigned char>(out.back())))
        out.pop_back();
    return ExpressionPass(out);
}

}  // namespace db::localdict
