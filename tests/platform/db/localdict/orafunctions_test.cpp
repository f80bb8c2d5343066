// Oracle's functions and number semantics as statements see them, on the fixture dictionary.
#include <gtest/gtest.h>

#include <clocale>
#include <tuple>

#include "SqlSuite.h"
#include "platform/db/localdict/OraFunctions.h"
#include "platform/text/Unicode.h"

namespace {

// The schema and rows the suite's statements run against. NUMS holds ids that differ only in their
// last digit ('17a' and '17b') and ids past 2^53, where a double no longer holds every whole
// number, plus zero and NULL. DAYS holds times before and after noon and one near the year's end.
// PATS pairs each value with its own LIKE pattern. ZEROS holds one text with a zero byte inside
// it.
const char* kNumbers = R"SQL(
CREATE TABLE NUMS(ID NUMBER, NOTE VARCHAR2(10));
INSERT INTO NUMS VALUES (123456789012345, '15'), (1234567890123456, '16'), (31864501427630611, '17a'),
  (31864501427630612, '17b'), (9223372036854775807, '19'), (-31864501427630611, 'neg'), (0, 'zero'), (NULL, 'null');
CREATE TABLE DAYS(D DATE, NOTE VARCHAR2(10));
INSERT INTO DAYS VALUES ('2025-06-14 13:30:00', 'pm'), ('2025-06-14 08:00:00', 'am'), ('2025-12-31 18:00:00', 'eoy');
CREATE TABLE PATS(ID NUMBER, V VARCHAR2(20), P VARCHAR2(20));
INSERT INTO PATS VALUES (1, 'abc', 'a%'), (2, 'abc', '%b'), (3, 'xbx', '%b%'), (4, 'ABC', 'abc'), (5, 'aéb', 'a_b'),
  (6, 'a_b', 'a!_b'), (7, 'axb', 'a!_b'), (8, 'abab', '%ab%ab'), (9, 'aba', 'ab%ba'), (10, 'l_total', '%TOTAL%');
CREATE TABLE ZEROS(V VARCHAR2(20));
INSERT INTO ZEROS VALUES ('a' || char(0) || 'b');
)SQL";

class OraFunctionsSql : public SqlSuite<OraFunctionsSql> {
public:
    // kSql is a reference bound to kNumbers, so the suite's script is reached under a fixed member
    // name while the text itself is defined once, above.
    static constexpr const char*& kSql = kNumbers;
};

// 31864501427630611 ('17a') and 31864501427630612 ('17b') lie between 2^54 and 2^55, where doubles
// are 4 apart: both round to the double 31864501427630612. Any case that still tells them apart
// (equality, IN, their text, DECODE, descending order) therefore fails as soon as one step goes
// through floating point.
TEST_F(OraFunctionsSql, WholeNumbersKeepEveryDigit) {
    // Each row gives a name, a statement and the expected first answer; an expected text starting
    // with ORA- is the Oracle error the statement must raise. The 20- to 38-digit rows go past 64
    // bits, the "1 apart" rows past a double, and TO_NUMBER must drop the leading blank and zero.
    Check({
        {"field text", "SELECT ID FROM NUMS WHERE NOTE IN ('15', '16', '17a', '19', 'neg') ORDER BY ID",
         "-31864501427630611,123456789012345,1234567890123456,31864501427630611,9223372036854775807"},
        {"TO_CHAR", "SELECT TO_CHAR(ID) FROM NUMS WHERE NOTE = '17b'", "31864501427630612"},
        {"TO_CHAR with a model", "SELECT TO_CHAR(ID, 'FM99999999999999999999') FROM NUMS WHERE NOTE = '19'",
         "9223372036854775807"},
        {"TO_CHAR negative", "SELECT TO_CHAR(ID) FROM NUMS WHERE NOTE = 'neg'", "-31864501427630611"},
        {"TO_CHAR zero", "SELECT TO_CHAR(ID) FROM NUMS WHERE NOTE = 'zero'", "0"},
        {"ids 1 apart by =", "SELECT NOTE FROM NUMS WHERE ID = 31864501427630612", "17b"},
        {"ids 1 apart by IN", "SELECT NOTE FROM NUMS WHERE ID IN (31864501427630611)", "17a"},
        {"ids 1 apart by their text", "SELECT NOTE FROM NUMS WHERE TO_CHAR(ID) = '31864501427630611'", "17a"},
        {"ORDER BY descending", "SELECT NOTE FROM NUMS WHERE NOTE LIKE '17%' ORDER BY ID DESC", "17b,17a"},
        {"TO_NUMBER", "SELECT NOTE FROM NUMS WHERE ID = TO_NUMBER('31864501427630612')", "17b"},
        {"NVL", "SELECT TO_CHAR(NVL(ID, 0)) FROM NUMS WHERE NOTE = '17b'", "31864501427630612"},
        {"DECODE",
         "SELECT DECODE(ID, 31864501427630611, 'a', 31864501427630612, 'b', 'none') FROM NUMS WHERE NOTE = '17b'", "b"},
        {"DECODE against a text", "SELECT DECODE(ID, '31864501427630612', 'b', 'none') FROM NUMS WHERE NOTE = '17b'",
         "b"},
        {"20 digits", "SELECT TO_CHAR(12345678901234567890) FROM DUAL", "12345678901234567890"},
        {"28 digits", "SELECT TO_CHAR(9999999999999999999999999999) FROM DUAL", "9999999999999999999999999999"},
        {"38 digits", "SELECT TO_CHAR(-99999999999999999999999999999999999999) FROM DUAL",
         "-99999999999999999999999999999999999999"},
        {"20 digits through TO_NUMBER", "SELECT TO_CHAR(TO_NUMBER(' 012345678901234567890')) FROM DUAL",
         "12345678901234567890"},
        {"20 digits with a model",
         "SELECT TO_CHAR(TO_NUMBER('12345678901234567890'), 'FM999999999999999999999') FROM DUAL",
         "12345678901234567890"},
        {"20 digits 1 apart",
         "SELECT DECODE(TO_NUMBER('12345678901234567891'), 12345678901234567890, 'same', 'differs') FROM DUAL",
         "differs"},
        {"GREATEST beyond 64 bits", "SELECT GREATEST(5, TO_NUMBER('12345678901234567890')) FROM DUAL",
         "12345678901234567890"},
        {"decimals", "SELECT TO_CHAR(1/4) FROM DUAL", ".25"},
        {"no number", "SELECT TO_NUMBER('nan') FROM DUAL", "ORA-01722"},
    });
}

// In Oracle, NULL sorts last when ascending and first when descending unless NULLS FIRST or NULLS
// LAST says otherwise; SQLite puts NULL first when ascending, so each of these orders must be
// arranged for. ORDER BY 1 sorts by the first selected column and must follow the same rule.
TEST_F(OraFunctionsSql, NullsSortAsInOracle) {
    Check({
        {"ascending: last", "SELECT NOTE FROM NUMS WHERE NOTE IN ('null', 'zero', '15') ORDER BY ID", "zero,15,null"},
        {"descending: first", "SELECT NOTE FROM NUMS WHERE NOTE IN ('null', 'zero', '15') ORDER BY ID DESC",
         "null,15,zero"},
        {"named order kept", "SELECT NOTE FROM NUMS WHERE NOTE IN ('null', 'zero') ORDER BY ID NULLS FIRST",
         "null,zero"},
        {"by position", "SELECT ID, NOTE FROM NUMS WHERE NOTE IN ('null', 'zero') ORDER BY 1", "0,<null>"},
    });
}

// Date arithmetic is refused with ORA-03001 instead of being given an answer that could differ
// from Oracle's, while TO_CHAR of a date column still formats it. A date model on a number is
// ORA-01481, and a quoted name of 200 characters goes past the 128-character limit (ORA-00972).
TEST_F(OraFunctionsSql, UnsupportedDateArithmeticFails) {
    Check({
        {"days off SYSDATE", "SELECT TO_CHAR(SYSDATE-1,'YYYY') FROM DUAL", "ORA-03001"},
        {"days onto a date column", "SELECT TO_CHAR(CREATED + 1, 'YYYY') FROM ALL_OBJECTS WHERE OBJECT_NAME = 'PKG_A'",
         "ORA-03001"},
        {"a date model on a number", "SELECT TO_CHAR(5, 'YYYY') FROM DUAL", "ORA-01481"},
        {"a date column formats", "SELECT TO_CHAR(CREATED, 'YYYY') FROM ALL_OBJECTS WHERE OBJECT_NAME = 'PKG_A'",
         "2024"},
        {"identifier over 128 characters", "SELECT \"" + std::string(200, 'A') + "\" FROM DUAL", "ORA-00972"},
    });
}

// Each start, length or occurrence here lies at or past the ends of 64 bits (or is 1e30), so a
// start plus a length would leave the range. The answers are what Oracle gives for a start past
// the text or a length beyond it. INSTR('abcbc', 'bc', -1, 2) searches backwards from the last
// character, meets 'bc' at 4 and then at 2, and so returns 2.
TEST_F(OraFunctionsSql, PositionsAndLengthsAreClamped) {
    Check({
        {"INSTR from the largest position", "SELECT INSTR('abc', 'bc', 9223372036854775807) FROM DUAL", "0"},
        {"INSTR from the smallest position", "SELECT INSTR('abc', 'bc', -9223372036854775807) FROM DUAL", "0"},
        {"INSTR from a position beyond 64 bits", "SELECT INSTR('abc', 'bc', 1e30) FROM DUAL", "0"},
        {"INSTR huge occurrence", "SELECT INSTR('abcbc', 'bc', 1, 9223372036854775807) FROM DUAL", "0"},
        {"INSTR backwards", "SELECT INSTR('abcbc', 'bc', -1, 2) FROM DUAL", "2"},
        {"INSTR from the end", "SELECT INSTR('abc', 'c', -1) FROM DUAL", "3"},
        {"SUBSTR huge length", "SELECT SUBSTR('abc', 2, 9223372036854775807) FROM DUAL", "bc"},
        {"SUBSTR huge negative start", "SELECT SUBSTR('abc', -9223372036854775807) FROM DUAL", "<null>"},
    });
}

// ASCII texts take a byte path; texts with other characters take the character
// path. Both must answer alike.
TEST_F(OraFunctionsSql, CaseLikeAndInstrAgreeOnAsciiAndOtherText) {
    // 'l_total' against '%TOTAL%' gives 0 because LIKE is case-sensitive. 'aéb' LIKE 'a__b' must
    // give 0: é takes two bytes, so a byte matcher would let the two underscores take it. In the
    // zero-byte row, LENGTH(UPPER(V)) is 3 and SUBSTR from 3 gives 'B', lowered to 'b'. A result
    // cut at the zero byte would have length 1 and no third character. PATS yields 1,3,5,6,8: row
    // 4 differs in case, row 7 needs a literal underscore, and row 9 needs at least four
    // characters.
    Check({
        {"UPPER ASCII", "SELECT UPPER('select x_1 from Dual;') FROM DUAL", "SELECT X_1 FROM DUAL;"},
        {"LOWER ASCII", "SELECT LOWER('SELECT X_1 [@`{] FROM Dual') FROM DUAL", "select x_1 [@`{] from dual"},
        {"UPPER of an empty text", "SELECT NVL(UPPER(''), 'null') FROM DUAL", "null"},
        {"UPPER of a number", "SELECT UPPER(12) FROM DUAL", "12"},
        {"UPPER mixed", "SELECT UPPER('abc é x') FROM DUAL", "ABC É X"},
        {"LIKE %text% in ASCII", "SELECT COUNT(*) FROM DUAL WHERE 'l_total := 1' LIKE '%TOTAL%'", "0"},
        {"LIKE %text% matches", "SELECT COUNT(*) FROM DUAL WHERE 'l_TOTAL := 1' LIKE '%TOTAL%'", "1"},
        {"LIKE %text% in other text", "SELECT COUNT(*) FROM DUAL WHERE 'é TOTAL é' LIKE '%TOTAL%'", "1"},
        {"LIKE _ is one character", "SELECT COUNT(*) FROM DUAL WHERE 'aéb' LIKE 'a_b'", "1"},
        {"LIKE _ is not one byte", "SELECT COUNT(*) FROM DUAL WHERE 'aéb' LIKE 'a__b'", "0"},
        {"LIKE _ in %_% over other text", "SELECT COUNT(*) FROM DUAL WHERE 'é' LIKE '%_%'", "1"},
        {"LIKE with an ASCII escape", "SELECT COUNT(*) FROM DUAL WHERE 'a%é' LIKE '%!%%' ESCAPE '!'", "1"},
        {"LIKE %text% with an escaped _", "SELECT COUNT(*) FROM DUAL WHERE 'AxB' LIKE '%A!_B%' ESCAPE '!'", "0"},
        {"LIKE %text% with an escaped _ matches", "SELECT COUNT(*) FROM DUAL WHERE 'xA_By' LIKE '%A!_B%' ESCAPE '!'",
         "1"},
        {"LIKE bad escape on the byte path", "SELECT COUNT(*) FROM DUAL WHERE 'a' LIKE '%a!' ESCAPE '!'", "ORA-01424"},
        {"LIKE with an other pattern", "SELECT COUNT(*) FROM DUAL WHERE 'xéy' LIKE '%é%'", "1"},
        {"INSTR in ASCII", "SELECT INSTR('select end;', 'end') FROM DUAL", "8"},
        {"INSTR counts characters", "SELECT INSTR('ééé end', 'end') FROM DUAL", "5"},
        {"INSTR not found", "SELECT INSTR('ééé', 'end') FROM DUAL", "0"},
        {"INSTR of an other text", "SELECT INSTR('aéb', 'éb') FROM DUAL", "2"},
        {"LIKE with a pattern of each row", "SELECT ID FROM PATS WHERE V LIKE P ESCAPE '!' ORDER BY ID", "1,3,5,6,8"},
        {"LIKE over UPPER of each row", "SELECT ID FROM PATS WHERE UPPER(V) LIKE P ESCAPE '!' ORDER BY ID", "10"},
        {"UPPER keeps a zero byte and what follows", "SELECT LENGTH(UPPER(V)) || LOWER(SUBSTR(UPPER(V), 3)) FROM ZEROS",
         "3b"},
        {"SUBSTR in ASCII", "SELECT SUBSTR('BIN$abc', 1, 4) || '|' || SUBSTR('abcdef', -2) FROM DUAL", "BIN$|ef"},
        {"SUBSTR counts characters", "SELECT SUBSTR('éaéb', 2, 2) FROM DUAL", "aé"},
    });
    using db::localdict::OraLike;
    // Called directly, OraLike takes the escape as a char32_t, with 0 for none. The C++ literal
    // "%A\\_B%" holds a backslash before the underscore, so the underscore must match itself.
    EXPECT_TRUE(OraLike("xA_By", "%A\\_B%", U'\\'));
    EXPECT_FALSE(OraLike("aéb", "a__b", 0));
    EXPECT_TRUE(OraLike("aéb", "a_b", 0));
    EXPECT_TRUE(OraLike(std::string("a\xFF"), "a_", 0));  // a stray byte is one character
}

// A plain recursive LIKE over code points, the reference the byte matcher must agree with.
bool NaiveLike(std::u32string_view v, std::u32string_view p, char32_t esc) {
    // An empty pattern matches only an empty value.
    if (p.empty())
        return v.empty();
    // An escape makes the next pattern sign match one equal value sign, even when that sign is %
    // or _. An escape at the very end of the pattern fails this test and falls through to the last
    // line, where it matches itself.
    if (esc && p[0] == esc && p.size() > 1)
        return !v.empty() && v[0] == p[1] && NaiveLike(v.substr(1), p.substr(2), esc);
    // % either matches nothing (the rest of the pattern is tried on the same value) or takes one
    // value sign and stays at the front of the pattern.
    if (p[0] == U'%')
        return NaiveLike(v, p.substr(1), esc) || (!v.empty() && NaiveLike(v.substr(1), p, esc));
    // _ takes any one code point; any other sign must equal the value's sign.
    return !v.empty() && (p[0] == U'_' || p[0] == v[0]) && NaiveLike(v.substr(1), p.substr(1), esc);
}

// Every pattern of up to four signs against every value of up to four characters.
TEST(OraLike, AgreesWithAPlainMatcherOnEveryShortPatternAndValue) {
    // Builds every concatenation of 0 to most signs, shortest first. The strings of length len are
    // made by extending each string in the slice [from, to), which holds those of length len - 1.
    // With three signs and most = 4 this gives 1 + 3 + 9 + 27 + 81 = 121 strings. Length is
    // counted in signs, and a sign may be several bytes.
    const auto all = [](const std::vector<std::string>& signs, std::size_t most) {
        std::vector<std::string> out{""};
        for (std::size_t from = 0, len = 1; len <= most; ++len) {
            // to is fixed before the inner loop because push_back grows out while the loop reads
            // it, so the new strings are not extended again in the same pass.
            const std::size_t to = out.size();
            for (std::size_t i = from; i < to; ++i)
                for (const std::string& sign : signs)
                    out.push_back(out[i] + sign);
            from = to;
        }
        return out;
    };
    // The 121 values are built from a, b and a sign two bytes long, so that _ is tested on a
    // character wider than one byte.
    const std::vector<std::string> values = all({"a", "b", "\xC3\xA9"}, 4);
    // There are two runs. The run with no escape builds 341 patterns from a, b, % and _. The run
    // with '!' builds 1555 patterns from six signs whose escapes always come in pairs with the
    // sign that follows them. Every pattern is checked against all 121 values.
    for (const auto& [signs, esc] : {std::pair<std::vector<std::string>, char32_t>{{"a", "b", "%", "_"}, 0},
                                     {{"a", "%", "_", "!%", "!_", "!!"}, U'!'}}) {
        for (const std::string& pattern : all(signs, 4))
            for (const std::string& value : values) {
                // The reference works on code points, so it counts the two-byte sign as one
                // character, as OraLike must.
                const bool expected = NaiveLike(utf8::ToCodePoints(value), utf8::ToCodePoints(pattern), esc);
                // ASSERT stops at the first disagreement, so the message names a single failing
                // pair instead of flooding the output.
                ASSERT_EQ(db::localdict::OraLike(value, pattern, esc), expected)
                    << "'" << value << "' LIKE '" << pattern << "'";
            }
    }
}

TEST_F(OraFunctionsSql, OraclesAnswerOrAnOracleError) {
    const std::string day = "SELECT TO_CHAR(%s, 'YYYY-MM-DD HH24:MI:SS') FROM DAYS WHERE NOTE = '%s'";
    // Replaces the two %s of day in order, first with expr and then with note. onDay("TRUNC(D)",
    // "pm") gives SELECT TO_CHAR(TRUNC(D), 'YYYY-MM-DD HH24:MI:SS') FROM DAYS WHERE NOTE = 'pm'.
    // An expr that itself held %s would have its own %s replaced by the note.
    const auto onDay = [&](const std::string& expr, const std::string& note) {
        std::string sql = day;
        sql.replace(sql.find("%s"), 2, expr);
        sql.replace(sql.find("%s"), 2, note);
        return sql;
    };
    // ROUND of a date goes to the nearest midnight: 13:30 rounds up to the next day, and 18:00 on
    // 2025-12-31 rounds up to 2026-01-01. ROUND(2.675, 2) must give 2.68, although the double
    // nearest 2.675 lies just below it, so rounding works on the decimal as written. A statement
    // ending in a semicolon is ORA-00911, and functions that exist only in SQLite are unknown
    // names (ORA-00904).
    Check({
        {"TRUNC of a date", onDay("TRUNC(D)", "pm"), "2025-06-14 00:00:00"},
        {"TRUNC of a date by day", onDay("TRUNC(D, 'DD')", "pm"), "2025-06-14 00:00:00"},
        {"ROUND of a date after noon", onDay("ROUND(D)", "pm"), "2025-06-15 00:00:00"},
        {"ROUND of a date before noon", onDay("ROUND(D)", "am"), "2025-06-14 00:00:00"},
        {"ROUND of a date into the next year", onDay("ROUND(D)", "eoy"), "2026-01-01 00:00:00"},
        {"ROUND of a date by month is not done here", onDay("ROUND(D, 'MM')", "pm"), "ORA-03001"},
        {"TRUNC of SYSDATE", "SELECT TO_CHAR(TRUNC(SYSDATE), 'HH24:MI:SS') FROM DUAL", "00:00:00"},
        {"TRUNC of a number", "SELECT TRUNC(1.99) FROM DUAL", "1"},
        {"TRUNC of a negative number", "SELECT TRUNC(-1.99) FROM DUAL", "-1"},
        {"TRUNC to places", "SELECT TRUNC(1/3, 3) FROM DUAL", ".333"},
        {"ROUND half away from zero", "SELECT ROUND(2.5) FROM DUAL", "3"},
        {"ROUND of a negative half", "SELECT ROUND(-2.5) FROM DUAL", "-3"},
        {"ROUND of the decimal as written", "SELECT ROUND(2.675, 2) FROM DUAL", "2.68"},
        {"ROUND before the point", "SELECT ROUND(1250, -2) FROM DUAL", "1300"},
        {"ROUND that carries", "SELECT ROUND(9.96, 1) FROM DUAL", "10"},
        {"ROUND of a whole number", "SELECT ROUND(31864501427630611) FROM DUAL", "31864501427630611"},
        {"ROUND of NULL", "SELECT ROUND(NULL) FROM DUAL", "<null>"},
        {"ROUND of a text", "SELECT ROUND('x') FROM DUAL", "ORA-01722"},
        {"LTRIM to nothing", "SELECT LTRIM('   ') FROM DUAL", "<null>"},
        {"RTRIM to nothing", "SELECT RTRIM('   ') FROM DUAL", "<null>"},
        {"LTRIM of a set", "SELECT LTRIM('xxaxx', 'x') FROM DUAL", "axx"},
        {"RTRIM of blanks", "SELECT RTRIM('  a  ') FROM DUAL", "  a"},
        {"LENGTH of a number as Oracle prints it", "SELECT LENGTH(1/4) FROM DUAL", "3"},
        {"LENGTH in characters", "SELECT LENGTH('\xC3\xA9t\xC3\xA9') FROM DUAL", "3"},
        {"LENGTH of NULL", "SELECT LENGTH('') FROM DUAL", "<null>"},
        {"a statement ends without a semicolon", "SELECT 1 FROM DUAL;", "ORA-00911"},
        {"also before blanks", "SELECT 1 FROM DUAL ;  \n", "ORA-00911"},
        {"a semicolon inside a text is a character", "SELECT LENGTH(';') FROM DUAL", "1"},
        {"SQLite's date()", "SELECT date('now') FROM DUAL", "ORA-00904"},
        {"SQLite's IFNULL", "SELECT IFNULL(NULL, 1) FROM DUAL", "ORA-00904"},
        {"SQLite's typeof", "SELECT COUNT(*) FROM NUMS WHERE typeof(ID) = 'integer'", "ORA-00904"},
        {"Oracle's words before a parenthesis", "SELECT COUNT(*) FROM NUMS WHERE ID IN (0) AND NOT (ID > 1)", "1"},
        {"a subquery", "SELECT COUNT(*) FROM (SELECT ID FROM NUMS) WHERE EXISTS (SELECT 1 FROM DUAL)", "8"},
    });
}

// REPLACE treats an empty search as no change, turns a result of nothing into NULL, and refuses
// results past kMaxReplaceResult.
TEST_F(OraFunctionsSql, ReplaceWorksInOnePassAndIsBounded) {
    // 5000 'a's: replacing each with 'bb' gives 10000 characters, within the limit; replacing each
    // with 1000 'b's would give 5,000,000, which is past it.
    const std::string bigSource = "'" + std::string(5000, 'a') + "'";
    Check({
        {"longer replacement", "SELECT REPLACE('aaa', 'a', 'aa') FROM DUAL", "aaaaaa"},
        {"removal", "SELECT REPLACE('abcabc', 'bc') FROM DUAL", "aa"},
        {"empty search", "SELECT REPLACE('abc', '', 'x') FROM DUAL", "abc"},
        {"to nothing", "SELECT REPLACE('aa', 'a', '') FROM DUAL", "<null>"},
        {"NULL text", "SELECT REPLACE(NULL, 'a', 'b') FROM DUAL", "<null>"},
        {"large but within the limit", "SELECT LENGTH(REPLACE(" + bigSource + ", 'a', 'bb')) FROM DUAL", "10000"},
        {"past the limit", "SELECT LENGTH(REPLACE(" + bigSource + ", 'a', '" + std::string(1000, 'b') + "')) FROM DUAL",
         "ORA-01489"},
    });
    // Ties the "past the limit" row to the constant: if the limit reached 5,000,000 the row would
    // no longer exceed it, and compilation stops here instead.
    static_assert(db::localdict::kMaxReplaceResult < 5000u * 1000u);
}

}  // namespace

namespace {

// The process under a German locale (decimal comma), as the window sets it from the
// environment; the C locale again afterwards.
class GermanLocale {
public:
    // Tries three spellings of the German locale, since systems name it differently; the first one
    // setlocale accepts sets active_, and the loop stops there.
    GermanLocale() {
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"})
            if (std::setlocale(LC_ALL, name)) {
                active_ = true;
                break;
            }
    }
    // Always returns the process to the C locale, whether or not a German locale was set.
    ~GermanLocale() { std::setlocale(LC_ALL, "C"); }
    bool Active() const { return active_; }

private:
    bool active_ = false;
};

}  // namespace

// Under a German locale the C library's number reading and printing use a decimal comma. Each
// answer here must still use a point, both in results and when reading numeric text.
TEST_F(OraFunctionsSql, NumbersIgnoreTheProcessLocale) {
    const std::vector<Row> rows = {
        {"decimal literal", "SELECT 1.5 + 1 FROM DUAL", "2.5"},
        {"quotient", "SELECT 1/4 FROM DUAL", ".25"},
        {"text to number", "SELECT TO_NUMBER('2.75') * 2 FROM DUAL", "5.5"},
        {"comparison with a decimal text", "SELECT COUNT(*) FROM DUAL WHERE TO_NUMBER('1.5') > 1", "1"},
        {"model with a decimal point", "SELECT TO_CHAR(1.25, 'FM990D00') FROM DUAL", "1.25"},
        {"large whole number held as a double", "SELECT 1e20 * 3 FROM DUAL", "300000000000000000000"},
        {"small decimal", "SELECT 1/100000 FROM DUAL", ".00001"},
        {"upper-cased name", "SELECT UPPER('quit') FROM DUAL", "QUIT"},
    };
    GermanLocale german;
    // Without a German locale on the machine, the test is skipped instead of passing under the C
    // locale, where it would prove nothing.
    if (!german.Active())
        GTEST_SKIP() << "no German locale on this machine (scripts/install-deps.sh generates de_DE.UTF-8)";
    // Confirms the locale really changed the decimal point, so the rows below run where a
    // locale-bound conversion would go wrong.
    ASSERT_EQ(std::string(std::localeconv()->decimal_point), ",");
    Check(rows);

    // v is marked non-NULL once; each pass only swaps its text.
    db::Value v;
    v.isNull = false;
    // Blanks around the text, a leading plus sign and an exponent are all accepted. AsInteger
    // rounds to the nearest whole number: 1.5 gives 2, -2.25 gives -2 and 3.5e1 gives 35.
    for (const auto& [text, asFloat, asInteger] :
         {std::tuple{"1.5", 1.5, 2}, std::tuple{" -2.25 ", -2.25, -2}, std::tuple{"+3.5e1", 35.0, 35}}) {
        SCOPED_TRACE(text);
        v.text = text;
        EXPECT_DOUBLE_EQ(db::Field(&v).AsFloat(), asFloat);
        EXPECT_EQ(db::Field(&v).AsInteger(), asInteger);
    }
}
