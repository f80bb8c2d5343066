/*
 * Turns one search criterion typed by the user into an SQL condition, with "<#>" where the column
 * goes, and into a matching pattern for the local regex engine. FormTstRegEx does the core work.
 * It trims and upper-cases the input, then picks the LIKE, escape, regex, equality or list form.
 * It test-compiles the mirror on the caller's TRegExpr and writes the result into the Crit* fields
 * of Rec_Sel. The other functions read conditions already built: FormEscSimb and AddNmObC put a
 * column in place of "<#>", FrmNmObC formats the schema heading, and GetNmInOb filters one name
 * locally using ObjNmCode, ObjNmRegex and CritInput.
 */
#include "search/criteria/Criteria.h"

#include <array>
#include <utility>

#include "core/regex/RegExpr.h"
#include "core/state/OptionState.h"
#include "core/state/RecSel.h"
#include "core/util/TextUtil.h"
#include "platform/text/Unicode.h"

namespace {

// Escape-character candidates in the order they are tried; the blank at the end
// is never used.
constexpr std::string_view EscCandidates =
    "!\"#&,/0123456789:;<=>@ABCDEFGHIJKLMNOPQRSTUVWXYZ`abcdefghijklmnopqrstuvwxyz~ ";

// The POSIX classes our engine lacks, each as the rest of a bracket expression.
// [:punct:] and [:graph:] hold the backslash (escaped), [:space:] the vertical
// tab as \x0B (\v is the letter v for our engine).
const std::array<std::pair<std::string_view, std::string_view>, 12> ClassRewrites = {{
    {"[:upper:]]", "A-Z]"},
    {"[:lower:]]", "a-z]"},
    {"[:alpha:]]", "A-Za-z]"},
    {"[:alnum:]]", "A-Za-z0-9]"},
    {"[:digit:]]", "0-9]"},
    {"[:xdigit:]]", "0-9A-Fa-f]"},
    {"[:punct:]]", "!\"#$%&'()*+,-./:;<=>?@[\\\\\\]^_`~{|}]"},
    {"[:blank:]]", " \\t]"},
    {"[:space:]]", " \\t\\n\\r\\f\\x0B]"},
    {"[:cntrl:]]", "\\x00-\\x1F\\x7F]"},
    {"[:graph:]]", "][A-Za-z0-9!\"#$%&'()*+,-./:;<=>?@^_`~{|}\\\\]"},
    {"[:print:]]", "\\x20-\\x7E]"},
}};

// Finds matches left to right, and each search resumes after the last match, so text that was just
// inserted is never searched again; ReplaceAll("a%b%", "%", ".*") gives "a.*b.*".
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
    std::string out;
    std::size_t pos = 0;
    for (auto p = text.find(from); p != std::string::npos; p = text.find(from, pos)) {
        out.append(text, pos, p - pos);
        out.append(to);
        pos = p + from.size();
    }
    out.append(text, pos);
    return out;
}

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// The comma items of a text, without empty ones.
std::vector<std::string> CommaItems(std::string_view text) {
    std::vector<std::string> items;
    std::size_t from = 0;
    while (from <= text.size()) {
        std::size_t comma = text.find(',', from);
        if (comma == std::string_view::npos)
            comma = text.size();
        if (comma > from)
            items.emplace_back(text.substr(from, comma - from));
        from = comma + 1;
    }
    return items;
}

std::string RemoveChars(std::string_view text, std::string_view chars) {
    std::string out;
    for (char c : text)
        if (chars.find(c) == std::string_view::npos)
            out += c;
    return out;
}

// The LIKE pattern of a core text with "_", "%" and the escape character itself
// taken literally.
std::string EscapeLikeCore(std::string_view core, char esc) {
    std::string out;
    for (char c : core) {
        if (c == '_' || c == '%' || c == esc)
            out += esc;
        out += c;
    }
    return out;
}

// Maps the builder's kind to the CritCode that GetNmInOb switches on: 1 equality, 2 list, 3 either
// LIKE kind, 4 regexp, 0 anything else.
int CodeOfKind(int kind) {
    switch (kind) {
        case CritKindLike:
        case CritKindLikeEscape: return 3;
        case CritKindRegexp: return 4;
        case CritKindEqual: return 1;
        case CritKindList: return 2;
        default: return 0;
    }
}

}  // namespace

// Every listed character gets a backslash. For example, "a.b" with MirrorEscapedChars gives
// "a\.b".
std::string RegEscSimb(std::string_view text, std::string_view chars) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (chars.find(c) != std::string_view::npos)
            out += '\\';
        out += c;
    }
    return out;
}

std::string CautUnSmbSupl(std::string_view text) {
    // The blank at the end of EscCandidates is skipped here. When every other candidate occurs in
    // the text, "!" is returned and EscapeLikeCore doubles each "!" of the text.
    for (char c : EscCandidates)
        if (c != ' ' && text.find(c) == std::string_view::npos)
            return std::string(1, c);
    return "!";
}

std::string RewritePosixClasses(std::string text) {
    // The rewrites run over the whole text in table order. Each key carries the outer bracket's
    // closing "]", so "[[:digit:]]" becomes "[0-9]" while a bare "[:digit:]" outside brackets
    // stays untouched.
    for (const auto& [from, to] : ClassRewrites)
        text = ReplaceAll(std::move(text), from, to);
    return text;
}

std::string FormLstCrit(std::string_view text) {
    // Parentheses and apostrophes go before the split: "(a, b),'c'" leaves "a, b,c", whose items
    // "a", " b" and "c" each pass through SqlQuote.
    const std::string rest = RemoveChars(text, "()'");
    // Input made only of commas and blanks, such as "(,,)", yields an empty list, which
    // FormTstRegEx then treats as an empty criterion.
    if (Trim(RemoveChars(rest, ",")).empty())
        return {};
    std::string list = "(";
    bool first = true;
    for (const auto& item : CommaItems(rest)) {
        if (!first)
            list += ',';
        list += SqlQuote(item);
        first = false;
    }
    return list + ")";
}

int FormTstRegEx(const OptionState& options, Rec_Sel& rec, TRegExpr& re, int kind, int target, bool caseSensitive,
                 bool exclude) {
    // All outputs are cleared first, so an early CritEmpty return leaves no fields from the
    // previous criterion built on this rec.
    rec.RegexErrCode = 0;
    rec.RegexErrText.clear();
    rec.CritSql.clear();
    rec.CritMirror.clear();
    rec.CritRegex.clear();
    rec.CritCode = 0;

    // Upper-casing maps each character to one character, so positions keep their meaning.
    std::string data = Trim(rec.CritInput);
    if (!caseSensitive)
        data = utf8::Upper(data);
    // For the non-regex kinds, input that is blank once DelRSimb strips "%" (or "*") is treated as
    // no criterion at all.
    if (kind != CritKindRegexp && (Trim(DelRSimb(data, "%")).empty() || Trim(DelRSimb(data, "*")).empty()))
        data.clear();
    // A list needs a comma or parenthesis; otherwise the text falls back to LIKE, so "EMP%"
    // becomes a pattern. If FormLstCrit returns empty, the next check reports CritEmpty.
    if (kind == CritKindList) {
        if (data.find_first_of(",()") != std::string::npos)
            data = FormLstCrit(data);
        else
            kind = CritKindLike;
    }
    if (data.empty() || (kind != CritKindRegexp && (data == "*" || data == "%"))) {
        rec.CritInput.clear();
        return CritEmpty;
    }

    // Only the searched text obeys the contains option; schema and object-name criteria keep their
    // own anchoring.
    const bool contains = target == CritTargetText && rec.CurContains;
    std::string esc;
    std::string condition;  // the text as it goes between the apostrophes, or the whole literal
    switch (kind) {
        case CritKindLike:
        case CritKindLikeEscape: {
            std::string core = DelRSimb(data, "%");
            // The mirror is taken from the core before LIKE escaping. In plain LIKE, "_" and "%"
            // become "." and ".*". In the escape kind they stay literal characters of the regex.
            std::string mirror = RegEscSimb(core, MirrorEscapedChars);
            if (kind == CritKindLikeEscape) {
                esc = CautUnSmbSupl(core);
                core = EscapeLikeCore(core, esc[0]);
            } else {
                mirror = ReplaceAll(ReplaceAll(std::move(mirror), "_", "."), "%", ".*");
            }
            // A core of "AB_C", with no "%" at either end of data and contains off, gives the
            // mirror "^AB.C$" and the LIKE text "AB_C". With contains on it gives "AB.C" and
            // "%AB_C%".
            if (!contains) {
                if (data.front() != '%')
                    mirror.insert(0, "^");
                if (data.back() != '%')
                    mirror += '$';
            }
            if (data.front() == '%' || contains)
                core.insert(0, "%");
            if (data.back() == '%' || contains)
                core += '%';
            rec.CritMirror = std::move(mirror);
            rec.CritInput = core;
            condition = SqlQuote(core);
            break;
        }
        case CritKindRegexp:
            // The regex branch uses the trimmed original input, not data, so the pattern keeps its
            // case; case-insensitivity comes from the 'i' flag below, not from upper-casing.
            rec.CritInput = Trim(rec.CritInput);
            rec.CritMirror = rec.CritInput;
            condition = SqlQuote(rec.CritMirror);
            break;
        case CritKindEqual: {
            const std::string inner = DelRSimb(data, "'");
            if (inner.empty()) {
                rec.CritInput.clear();
                return CritEmpty;
            }
            rec.CritInput = "'" + inner + "'";
            condition = SqlQuote(inner);
            break;
        }
        // The list branch uses data as built by FormLstCrit, whose items are already literals, so
        // it goes into the SQL unquoted.
        default:  // the list, its items already literals
            rec.CritInput = data;
            condition = data;
            break;
    }

    int result = CritBuilt;
    // Equality and list criteria are never compiled, so their CritRegex stays empty.
    if (kind == CritKindLike || kind == CritKindLikeEscape || kind == CritKindRegexp) {
        rec.CritRegex = RewritePosixClasses(rec.CritMirror);
        re.AssignExpression(rec.CritRegex);
        try {
            // Compiles unless re already holds this pattern compiled with its modifiers.
            re.MustHaveLiteral();
        } catch (const ERegExpr&) {
            // The error is stored and the SQL below is still built. A position is added only to
            // codes below 1000.
            rec.RegexErrCode = re.TakeLastError();
            rec.RegexErrText = re.ErrorText(rec.RegexErrCode);
            if (rec.RegexErrCode < 1000)
                rec.RegexErrText += "(Pos " + std::to_string(re.LastErrorPos()) + ")";
            result = CritBadRegex;
        }
    }

    // For example, a case-insensitive LIKE on "AB%" gives " UPPER(<#>) LIKE " plus the quoted
    // text; with exclude it becomes " NOT UPPER(<#>) LIKE ...". REGEXP_LIKE never wraps the column
    // and relies on the 'c' or 'i' flag.
    const std::string column = caseSensitive ? "<#>" : "UPPER(<#>)";
    switch (kind) {
        case CritKindLike: rec.CritSql = " " + column + " LIKE " + condition; break;
        case CritKindLikeEscape: rec.CritSql = " " + column + " LIKE " + condition + " ESCAPE " + SqlQuote(esc); break;
        case CritKindRegexp: rec.CritSql = " REGEXP_LIKE(<#>," + condition + (caseSensitive ? ",'c')" : ",'i')"); break;
        case CritKindEqual: rec.CritSql = " " + column + " = " + condition; break;
        default: rec.CritSql = " " + column + " IN " + condition; break;
    }
    rec.CritCode = CodeOfKind(kind);
    if (exclude)
        rec.CritSql = " NOT" + rec.CritSql;
    // The current user's schema is chosen by the dictionary level, not by a condition.
    if (target == CritTargetSchema && options.OptUserSchema_P1)
        rec.CritSql.clear();
    // A zero code makes GetNmInOb let every name through.
    if (rec.CritInput.empty())
        rec.CritCode = 0;
    return result;
}

// Only the first "<#>" is replaced; a TextSql without one is appended unchanged after lead.
std::string FormEscSimb(const Rec_Sel& rec, std::string_view lead, std::string_view column) {
    std::string out(lead);
    const auto p = rec.TextSql.find("<#>");
    if (p == std::string::npos)
        return out + rec.TextSql;
    return out + rec.TextSql.substr(0, p) + std::string(column) + rec.TextSql.substr(p + 3);
}

bool AddNmObC(const OptionState& options, int searchType, const Rec_Sel& rec, std::vector<std::string>& sql,
              std::string_view lead, std::string_view column, std::string_view kind) {
    std::string condition;
    bool empty = false;
    bool excludeSystem = false;
    if (kind == "NM") {
        condition = rec.ObjNmSql;
        empty = rec.ObjNmStatus == CritEmpty;
    } else if (kind == "OWN") {
        condition = rec.SchemaSql;
        empty = rec.SchemaStatus == CritEmpty || options.OptUserSchema_P1;
        // The system-schema exclusion applies only to the code search (searchType 0), and only
        // when neither the include-system nor the user-schema option is set.
        excludeSystem = !(options.OptInclSysOb_P1 || options.OptUserSchema_P1 || searchType != 0);
    } else {
        return true;
    }
    // The condition is final SQL: its literals were quoted when it was built.
    const auto p = condition.find("<#>");
    // A condition without "<#>" counts as absent. That covers the SQL cleared for the user schema
    // and the empty SQL stored after a CritEmpty build.
    if (p == std::string::npos)
        empty = true;
    else
        condition.replace(p, 3, column);

    if (!empty) {
        sql.push_back(std::string(lead) + condition);
        return false;
    }
    if (excludeSystem && !Trim(options.SysSchemaList).empty()) {
        sql.push_back(std::string(lead) + " " + std::string(column) + " NOT IN (" + options.SysSchemaList + ")");
        return false;
    }
    return true;
}

std::string FrmNmObC(std::string_view text, bool caseSensitive, bool listMode) {
    // In list mode, "emp,dept" gives "'EMP','DEPT'" when case-insensitive. Otherwise "%emp%" loses
    // one "%" at each end and comes back as "%EMP%"; a result that already starts with an
    // apostrophe is returned as is.
    std::string t = Trim(text);
    if (!caseSensitive)
        t = utf8::Upper(t);
    if (listMode && Contains(t, ",")) {
        std::string list;
        for (const auto& item : CommaItems(RemoveChars(t, "'"))) {
            if (!list.empty())
                list += ',';
            list += "'" + item + "'";
        }
        t = list;
    }
    if (!t.empty() && t.front() == '%')
        t.erase(0, 1);
    if (!t.empty() && t.back() == '%')
        t.pop_back();
    // Only one "%" is stripped from each end, so "%%%%%" reduces to "%%%" and is still treated as
    // no schema.
    if (t == "*" || t == "%" || t == "%%" || t == "%%%")
        return {};
    if (!t.empty() && t.front() != '\'')
        t = listMode ? "'" + t + "'" : "%" + t + "%";
    return t;
}

bool GetNmInOb(const Rec_Sel& rec, TRegExpr& nameRe) {
    // ObjNmCode holds the CodeOfKind value, and CritInput is read as the filter's normalised
    // input.
    int kind = rec.ObjNmCode;
    const std::string input = Trim(rec.CritInput);
    // Equality and list filters compare the input; only the patterns need the expression.
    if (input.empty() || ((kind == 3 || kind == 4) && rec.ObjNmRegex.empty()))
        kind = 0;
    bool pass = false;
    switch (kind) {
        case 0: return true;
        case 1:
        case 2: {
            std::string name = Trim(rec.NAME);
            std::string filter = input;
            if (!rec.SnapCaseOb) {
                name = utf8::Upper(name);
                filter = utf8::Upper(filter);
            }
            // In the list case the name is searched, in apostrophes, inside the list: with the
            // input "('EMP','DEPT')", the name "emp" passes when the case option is off.
            pass = kind == 1 ? name == filter : Contains(filter, "'" + name + "'");
            break;
        }
        case 3:
        case 4: {
            // Neither changes a compiled expression that already fits.
            nameRe.SetModifierFlag(1, !rec.SnapCaseOb);
            nameRe.AssignExpression(rec.ObjNmRegex);
            nameRe.AssignInputString(rec.NAME);  // a copy: the expression outlives the name
            try {
                pass = nameRe.Exec();
            } catch (const ERegExpr&) {
                nameRe.TakeLastError();
                pass = false;  // a name the engine gives up on is not selected
            }
            break;
        }
        default: return false;
    }
    // Exclusion inverts the outcomes of codes 1 to 4; code 0 has already returned true and any
    // unknown code has returned false.
    return rec.SnapExclNmObj ? !pass : pass;
}
