// Tested by tests/platform/db/translate_test.cpp and tests/platform/db/localdict/sqlrules_test.cpp
#pragma once

#include <set>
#include <string>
#include <vector>

#include "platform/db/localdict/SqlTranslate.h"
#include "platform/text/Ascii.h"

// The translator's view of a statement's tokens: the significant ones with their paren
// depth, and the bounds of an operand. Shared by the translator's passes.
namespace db::localdict {

inline bool IsSig(const Token& t) { return t.kind != TokKind::Space && t.kind != TokKind::Comment; }

inline void Erase(Token& t) {
    t.kind = TokKind::Space;
    t.text.clear();
}

// A view of the significant tokens with their paren depth.
struct SigView {
    std::vector<Token>& toks;
    std::vector<std::size_t> at;  // token index of each significant token
    std::vector<int> depth;       // depth outside for parens, inside for the rest

    explicit SigView(std::vector<Token>& t) : toks(t) {
        int d = 0;
        for (std::size_t i = 0; i < toks.size(); ++i) {
            if (!IsSig(toks[i]))
                continue;
            at.push_back(i);
            if (toks[i].kind == TokKind::Op && toks[i].text == ")")
                --d;
            depth.push_back(d);
            if (toks[i].kind == TokKind::Op && toks[i].text == "(")
                ++d;
        }
    }
    std::size_t size() const { return at.size(); }
    Token& operator[](std::size_t p) { return toks[at[p]]; }
    bool Is(std::size_t p, const char* op) {
        return p < size() && (*this)[p].kind == TokKind::Op && (*this)[p].text == op;
    }
    bool Word(std::size_t p, const char* upper) {
        return p < size() && (*this)[p].kind == TokKind::Ident && ascii::Upper((*this)[p].text) == upper;
    }
    bool Name(std::size_t p) {
        return p < size() && ((*this)[p].kind == TokKind::Ident || (*this)[p].kind == TokKind::QuotedIdent);
    }
    std::size_t MatchFwd(std::size_t p) {
        int d = 0;
        for (std::size_t q = p; q < size(); ++q) {
            if (Is(q, "("))
                ++d;
            else if (Is(q, ")") && --d == 0)
                return q;
        }
        return size() - 1;
    }
    std::size_t MatchBack(std::size_t p) {
        int d = 0;
        for (std::size_t q = p + 1; q-- > 0;) {
            if (Is(q, ")"))
                ++d;
            else if (Is(q, "(") && --d == 0)
                return q;
        }
        return 0;
    }
    // Text of the tokens from significant position a to b, blanks and comments between included.
    std::string Text(std::size_t a, std::size_t b) {
        std::string out;
        for (std::size_t i = at[a]; i <= at[b]; ++i)
            out += toks[i].text;
        return out;
    }
    // Whether the tokens at p and p + 1 touch (nothing between them).
    bool Touch(std::size_t p) { return p + 1 < size() && at[p + 1] == at[p] + 1; }
};

// Words a "(" may follow that are no function's name.
inline const std::set<std::string>& NotFunctions() {
    static const std::set<std::string> kWords = {"IN",   "AND",  "OR",   "NOT", "EXISTS", "SELECT", "WHERE",  "ON",
                                                 "THEN", "ELSE", "WHEN", "AS",  "FROM",   "BY",     "VALUES", "CASE"};
    return kWords;
}

// Whether the sign at p stands before an operand rather than between two.
inline bool UnarySign(SigView& v, std::size_t p) {
    static const std::set<std::string> kBefore = {"SELECT", "WHERE", "AND",      "OR",  "NOT",    "THEN",    "ELSE",
                                                  "WHEN",   "IN",    "BY",       "ON",  "VALUES", "BETWEEN", "LIKE",
                                                  "IS",     "CASE",  "DISTINCT", "ALL", "HAVING", "RETURN",  "ESCAPE"};
    if (p == 0)
        return true;
    if (v[p - 1].kind == TokKind::Op)
        return v[p - 1].text != ")";
    return v[p - 1].kind == TokKind::Ident && kBefore.count(ascii::Upper(v[p - 1].text));
}

// Whether the token at p is a binary + - * or /.
inline bool BinaryArith(SigView& v, std::size_t p) {
    if (v.Is(p, "+") || v.Is(p, "-"))
        return !UnarySign(v, p);
    if (v.Is(p, "/"))
        return p > 0;
    if (!v.Is(p, "*") || p == 0)
        return false;
    // "SELECT *", "t.*", "COUNT(*)" name all columns.
    const Token& before = v[p - 1];
    if (before.kind == TokKind::Op)
        return before.text == ")";
    if (before.kind != TokKind::Ident)
        return true;
    static const std::set<std::string> kListStart = {"SELECT", "DISTINCT", "ALL", "UNIQUE"};
    return !kListStart.count(ascii::Upper(before.text));
}

// An X'..' literal (the translator's encoded big numbers) ends at p.
inline bool HexLiteralAt(SigView& v, std::size_t p) {
    return p > 0 && v[p].kind == TokKind::String && v[p - 1].kind == TokKind::Ident && v.Touch(p - 1) &&
           ascii::Upper(v[p - 1].text) == "X";
}

// The first significant position of the operand that ends at p: a name, a call (with
// its OVER clause), a parenthesised group, a CASE .. END, a literal, with the unary signs
// before it.
inline std::size_t OperandStart(SigView& v, std::size_t p) {
    if (v.Is(p, ")")) {
        p = v.MatchBack(p);
        if (p >= 2 && v.Word(p - 1, "OVER") && v.Is(p - 2, ")"))
            return OperandStart(v, p - 2);
        if (p > 0 && v[p - 1].kind == TokKind::Ident && !NotFunctions().count(ascii::Upper(v[p - 1].text)))
            --p;
    } else if (v.Word(p, "END")) {
        int d = 0;
        for (std::size_t q = p + 1; q-- > 0;) {
            if (v.Word(q, "END"))
                ++d;
            else if (v.Word(q, "CASE") && --d == 0) {
                p = q;
                break;
            }
        }
    } else if (HexLiteralAt(v, p)) {
        --p;
    }
    while (p >= 2 && v.Name(p) && v.Is(p - 1, ".") && v.Name(p - 2))
        p -= 2;
    while (p > 0 && (v.Is(p - 1, "-") || v.Is(p - 1, "+")) && UnarySign(v, p - 1))
        --p;
    return p;
}

// The last significant position of the operand that starts at p (see OperandStart).
inline std::size_t OperandEnd(SigView& v, std::size_t p) {
    if (p >= v.size())
        return v.size() - 1;
    while ((v.Is(p, "-") || v.Is(p, "+")) && p + 1 < v.size())  // unary signs, however many
        ++p;
    std::size_t end = p;
    if (v.Is(p, "(")) {
        end = v.MatchFwd(p);
    } else if (v.Word(p, "CASE")) {
        int d = 0;
        end = v.size() - 1;
        for (std::size_t q = p; q < v.size(); ++q) {
            if (v.Word(q, "CASE"))
                ++d;
            else if (v.Word(q, "END") && --d == 0) {
                end = q;
                break;
            }
        }
    } else if (v.Name(p)) {
        if (v.Touch(p) && HexLiteralAt(v, p + 1))
            return p + 1;
        while (v.Is(end + 1, ".") && v.Name(end + 2))
            end += 2;
        if (v.Is(end + 1, "("))
            end = v.MatchFwd(end + 1);
    }
    if (v.Is(end, ")") && v.Word(end + 1, "OVER") && v.Is(end + 2, "("))
        end = v.MatchFwd(end + 2);
    return end;
}

}  // namespace db::localdict
