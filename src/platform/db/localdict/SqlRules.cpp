#include "platform/db/localdict/SqlRules.h"

#include <optional>
#include <set>

#include "platform/db/Db.h"
#include "platform/db/localdict/SqlSigView.h"
#include "platform/text/Ascii.h"

namespace db::localdict {
namespace {

std::string Upper(const Token& t) { return ascii::Upper(t.text); }

// A plain literal ('..', N'..') that reaches its closing apostrophe; q-quoted ones are
// only ever taken whole by the tokenizer.
bool LiteralClosed(const std::string& text) {
    if (text.size() >= 2 && (text[0] == 'q' || text[0] == 'Q' || text[1] == 'q' || text[1] == 'Q'))
        return true;
    std::size_t i = text.find('\'') + 1;
    while (i < text.size()) {
        if (text[i] == '\'') {
            if (i + 1 < text.size() && text[i + 1] == '\'') {
                i += 2;
                continue;
            }
            return i + 1 == text.size();
        }
        ++i;
    }
    return false;
}

void RefuseUnterminated(const std::vector<Token>& toks) {
    for (const Token& t : toks) {
        if (t.kind == TokKind::String && !LiteralClosed(t.text))
            throw Error(1756, "ORA-01756: quoted string not properly terminated");
        if (t.kind == TokKind::QuotedIdent && (t.text.size() < 2 || t.text.back() != '"'))
            throw Error(1740, "ORA-01740: missing double quote in identifier");
        if (t.kind == TokKind::Comment && t.text.compare(0, 2, "/*") == 0 &&
            (t.text.size() < 4 || t.text.compare(t.text.size() - 2, 2, "*/") != 0))
            throw Error(1742, "ORA-01742: comment not properly terminated");
    }
}

bool Comparison(SigView& v, std::size_t p) {
    static const std::set<std::string> kOps = {"=", "<", ">", "<=", ">=", "<>", "!="};
    return p < v.size() && v[p].kind == TokKind::Op && kOps.count(v[p].text);
}

// Whether the token at p ends an operand (so that a word after it is an operator or an alias).
bool EndsOperand(SigView& v, std::size_t p) {
    static const std::set<std::string> kKeywords = {
        "SELECT", "WHERE", "AND",    "OR",     "NOT",       "THEN",  "ELSE",   "WHEN",  "IN",     "BY",      "ON",
        "AS",     "FROM",  "IS",     "LIKE",   "CASE",      "ALL",   "ANY",    "SOME",  "EXISTS", "BETWEEN", "DISTINCT",
        "UNIQUE", "UNION", "ESCAPE", "HAVING", "INTERSECT", "MINUS", "EXCEPT", "PRIOR", "JOIN",   "USING"};
    const Token& t = v[p];
    switch (t.kind) {
        case TokKind::Number:
        case TokKind::String:
        case TokKind::QuotedIdent:
        case TokKind::Bind: return true;
        case TokKind::Op: return t.text == ")";
        case TokKind::Ident: return !kKeywords.count(Upper(t));
        default: return false;
    }
}

// Whether the call whose "(" is at p has a second argument.
bool SecondArgument(SigView& v, std::size_t p) {
    const std::size_t end = v.MatchFwd(p);
    for (std::size_t q = p + 1; q < end; ++q)
        if (v.depth[q] == v.depth[p] + 1 && v.Is(q, ","))
            return true;
    return false;
}

void RefuseForeignSyntax(SigView& v) {
    // Characters Oracle's SQL has no use for outside literals and names.
    static const std::set<std::string> kOracleOps = {"(", ")",  ",",  ".",  "+",  "-",  "*", "/",  "=", "<",
                                                     ">", "<=", ">=", "<>", "!=", "||", ";", ":=", "=>"};
    static const std::set<std::string> kSqliteOperators = {"GLOB", "REGEXP", "MATCH", "ISNULL", "NOTNULL"};
    for (std::size_t p = 0; p < v.size(); ++p) {
        const Token& t = v[p];
        if (t.kind == TokKind::Op) {
            if (!kOracleOps.count(t.text))
                throw Error(911, "ORA-00911: invalid character");
            // "==", "<<", ">>", "->", "= =": an operator where an operand must be.
            if (p > 0 && Comparison(v, p) && (Comparison(v, p - 1) || (v.Is(p - 1, "-") && v.Touch(p - 1))))
                throw Error(936, "ORA-00936: missing expression");
            continue;
        }
        if (t.kind != TokKind::Ident || (p > 0 && v.Is(p - 1, ".")) || v.Is(p + 1, "."))
            continue;
        const std::string u = Upper(t);
        if (u == "LIMIT" && p > 0 && EndsOperand(v, p - 1) && p + 1 < v.size() &&
            (v[p + 1].kind == TokKind::Number || v[p + 1].kind == TokKind::Bind || v.Is(p + 1, "(")))
            throw Error(933, "ORA-00933: SQL command not properly ended");
        if ((u == "TRUE" || u == "FALSE") && !v.Is(p + 1, "("))
            throw Error(904, "ORA-00904: \"" + u + "\": invalid identifier");
        if (kSqliteOperators.count(u) && p > 0 && EndsOperand(v, p - 1))
            throw Error(920, "ORA-00920: invalid relational operator");
        if (u == "X" && v.Touch(p) && v[p + 1].kind == TokKind::String)  // SQLite's BLOB literal
            throw Error(904, "ORA-00904: \"X\": invalid identifier");
        if ((u == "MIN" || u == "MAX") && v.Is(p + 1, "(") && SecondArgument(v, p + 1))
            throw Error(909, "ORA-00909: invalid number of arguments");
        if (u == "TRIM" && v.Is(p + 1, "(") && SecondArgument(v, p + 1))
            throw Error(907, "ORA-00907: missing right parenthesis");
    }
}

// Oracle refuses a column beside an aggregate in a query block without GROUP BY.
void RefuseUngroupedColumns(SigView& v) {
    static const std::set<std::string> kAggregates = {"COUNT", "SUM", "AVG", "MIN", "MAX"};
    static const std::set<std::string> kSetOps = {"UNION", "INTERSECT", "MINUS", "EXCEPT"};
    static const std::set<std::string> kNoColumn = {
        "CASE",         "WHEN",   "THEN",   "ELSE",      "END",      "AND",     "OR",
        "NOT",          "IS",     "NULL",   "LIKE",      "IN",       "BETWEEN", "DISTINCT",
        "ALL",          "UNIQUE", "ESCAPE", "AS",        "EXISTS",   "SYSDATE", "SYSTIMESTAMP",
        "CURRENT_DATE", "USER",   "DATE",   "TIMESTAMP", "INTERVAL", "ANY",     "SOME"};
    for (std::size_t s = 0; s < v.size(); ++s) {
        if (!v.Word(s, "SELECT"))
            continue;
        const int d = v.depth[s];
        std::size_t from = s + 1;
        while (from < v.size() && v.depth[from] >= d && !(v.depth[from] == d && v.Word(from, "FROM")))
            ++from;
        bool grouped = false;
        for (std::size_t q = from; q < v.size() && v.depth[q] >= d; ++q) {
            if (v.depth[q] != d)
                continue;
            if (v[q].kind == TokKind::Ident && kSetOps.count(Upper(v[q])))
                break;
            grouped = grouped || v.Word(q, "GROUP");
        }
        if (grouped)
            continue;
        bool aggregate = false, column = false;
        for (std::size_t p = s + 1; p < from; ++p) {
            if (v.Is(p, "(") && v.Word(p + 1, "SELECT")) {
                p = v.MatchFwd(p);  // a subquery answers for itself
                continue;
            }
            if (!v.Name(p))
                continue;
            const std::string u = v[p].kind == TokKind::Ident ? Upper(v[p]) : std::string();
            if (v.Is(p + 1, "(")) {
                const std::size_t end = v.MatchFwd(p + 1);
                if (v.Word(end + 1, "OVER")) {
                    p = v.MatchFwd(end + 2);  // an analytic function: any column may stand beside it
                } else if (kAggregates.count(u)) {
                    aggregate = true;
                    p = end;
                }
                continue;
            }
            if ((p > 0 && v.Is(p - 1, ".")) || kNoColumn.count(u))
                continue;
            if (p > s + 1 && (v.Word(p - 1, "AS") || EndsOperand(v, p - 1) || v.Word(p - 1, "END")))
                continue;  // an alias
            column = true;
        }
        if (aggregate && column)
            throw Error(937, "ORA-00937: not a single-group group function");
    }
}

}  // namespace

void RefuseNonOracle(std::vector<Token>& toks) {
    RefuseUnterminated(toks);
    SigView v(toks);
    RefuseForeignSyntax(v);
    RefuseUngroupedColumns(v);
}

namespace {

int Precedence(SigView& v, std::size_t p) { return v.Is(p, "*") || v.Is(p, "/") ? 2 : 1; }

const char* FunctionOf(SigView& v, std::size_t p) {
    if (v.Is(p, "+"))
        return "LD_ADD(";
    if (v.Is(p, "-"))
        return "LD_SUB(";
    if (v.Is(p, "*"))
        return "LD_MUL(";
    if (v.Is(p, "/"))
        return "LD_DIV(";
    return "LD_CONCAT(";
}

bool BinaryOp(SigView& v, std::size_t p) { return v.Is(p, "||") || BinaryArith(v, p); }

// The rewrite of one statement: texts to put before and after significant tokens, and
// the operators that become argument separators.
class Rewrite {
public:
    explicit Rewrite(SigView& v) : v_(v), pre_(v.size()), post_(v.size()), text_(v.size()) {}

    // An operand from a to b: its unary signs become one call, since SQLite's negation
    // takes a text for 0 (signs before a number literal stay the literal's).
    void Operand(std::size_t a, std::size_t b) {
        std::size_t k = a;
        bool negative = false;
        while (k < b && (v_.Is(k, "-") || v_.Is(k, "+")))
            negative = negative != v_.Is(k++, "-");
        if (k == a || v_[k].kind == TokKind::Number)
            return;
        text_[a] = negative ? "LD_NEG(" : "LD_NUM(";
        for (std::size_t s = a + 1; s < k; ++s)
            text_[s] = "";
        post_[b] += ")";
    }

    // A chain of operands joined by binary operators, grouped by precedence.
    void Chain(const std::vector<std::pair<std::size_t, std::size_t>>& operands, const std::vector<std::size_t>& ops) {
        operands_ = &operands;
        ops_ = &ops;
        std::size_t leaf = 0, op = 0;
        const Node root = Parse(0, leaf, op);
        Emit(root);
        for (std::size_t p : ops)
            text_[p] = ",";
    }

    void Apply() {
        for (std::size_t p = 0; p < v_.size(); ++p) {
            Token& t = v_[p];
            t.text = pre_[p] + (text_[p] ? *text_[p] : t.text) + post_[p];
        }
    }

private:
    struct Node {
        std::size_t first, last;  // significant positions
        std::size_t op = 0;       // the operator's position (one of them for a || run)
        std::vector<Node> kids;   // none for an operand
    };

    Node Parse(int minPrec, std::size_t& leaf, std::size_t& op) {
        const auto& operands = *operands_;
        const auto& ops = *ops_;
        Node lhs{operands[leaf].first, operands[leaf].second, 0, {}};
        ++leaf;
        while (op < ops.size() && Precedence(v_, ops[op]) >= minPrec) {
            const std::size_t at = ops[op++];
            Node rhs = Parse(Precedence(v_, at) + 1, leaf, op);
            if (v_.Is(at, "||") && !lhs.kids.empty() && v_.Is(lhs.op, "||")) {
                lhs.last = rhs.last;  // a || b || c: one call
                lhs.kids.push_back(std::move(rhs));
                continue;
            }
            Node node{lhs.first, rhs.last, at, {}};
            node.kids.push_back(std::move(lhs));
            node.kids.push_back(std::move(rhs));
            lhs = std::move(node);
        }
        return lhs;
    }

    void Emit(const Node& n) {
        if (n.kids.empty())
            return;
        pre_[n.first] += FunctionOf(v_, n.op);
        for (const Node& k : n.kids)
            Emit(k);
        post_[n.last] += ")";
    }

    SigView& v_;
    std::vector<std::string> pre_, post_;
    std::vector<std::optional<std::string>> text_;  // a token's new text
    const std::vector<std::pair<std::size_t, std::size_t>>* operands_ = nullptr;
    const std::vector<std::size_t>* ops_ = nullptr;
};

}  // namespace

std::string ExpressionPass(const std::string& sql) {
    if (sql.find_first_of("+-*/|") == std::string::npos)
        return sql;
    std::vector<Token> toks = Tokenize(sql);
    SigView v(toks);
    Rewrite rewrite(v);
    std::vector<bool> taken(v.size(), false);
    for (std::size_t p = 1; p < v.size(); ++p) {
        if (taken[p] || !BinaryOp(v, p))
            continue;
        std::vector<std::pair<std::size_t, std::size_t>> operands;
        std::vector<std::size_t> ops;
        const std::size_t first = OperandStart(v, p - 1);
        operands.emplace_back(first, p - 1);
        std::size_t q = p;
        while (q + 1 < v.size() && BinaryOp(v, q)) {
            ops.push_back(q);
            const std::size_t end = OperandEnd(v, q + 1);
            operands.emplace_back(q + 1, end);
            q = end + 1;
        }
        if (operands.size() != ops.size() + 1)
            continue;  // an operator without a right operand: SQLite refuses the statement
        for (const auto& [a, b] : operands) {
            rewrite.Operand(a, b);
            // Unary signs inside an operand's parentheses are their own.
            std::size_t k = a;
            while (k < b && (v.Is(k, "-") || v.Is(k, "+")))
                taken[k++] = true;
        }
        for (std::size_t op : ops)
            taken[op] = true;
        rewrite.Chain(operands, ops);
    }
    for (std::size_t p = 0; p + 1 < v.size(); ++p)
        if (!taken[p] && (v.Is(p, "-") || v.Is(p, "+")) && UnarySign(v, p)) {
            const std::size_t end = OperandEnd(v, p);
            rewrite.Operand(p, end);
            std::size_t k = p;
            while (k < end && (v.Is(k, "-") || v.Is(k, "+")))
                taken[k++] = true;
        }
    rewrite.Apply();
    std::string out;
    for (const auto& t : toks)
        out += t.text;
    return out;
}

}  // namespace db::localdict
