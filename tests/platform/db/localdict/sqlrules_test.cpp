// The local dictionary answers as an Oracle server: what Oracle refuses it refuses with
// Oracle's code, what Oracle answers it answers alike, and what it cannot answer alike it
// refuses.
#include <gtest/gtest.h>

#include "SqlSuite.h"

namespace {

// gear has a NULL QTY, and only bolt has a MADE date, so the rows cover NULL in arithmetic, in
// aggregates and in dates.
const char* kRulesSql = R"SQL(
CREATE TABLE ITEMS(NAME VARCHAR2(30), QTY NUMBER, PRICE NUMBER, MADE DATE);
INSERT INTO ITEMS VALUES ('bolt', 10, 2.5, '2024-01-02 00:00:00'), ('nut', 4, 0.25, NULL), ('gear', NULL, 12, NULL);
)SQL";

class OracleRules : public SqlSuite<OracleRules> {
public:
    // kSql is bound to kRulesSql, so the suite reads the script above under a fixed member name.
    static constexpr const char*& kSql = kRulesSql;
};

// QTY * PRICE for nut is 4 * 0.25 = 1. AVG(PRICE) over bolt and nut is (2.5 + 0.25) / 2 = 1.375.
// ROUND((10 + 1) / 3, 1) is 3.7. + and || share one level and work left to right, while * binds
// tighter, so 1 + 2 || 'a' is 3a.
TEST_F(OracleRules, ArithmeticAsOracleComputesIt) {
    // GREATEST compares in its first argument's type. GREATEST('10', 9) compares texts, and '9'
    // sorts after '10', so the answer is 9. ORDER BY 0 - QTY sorts by QTY descending: bolt (10),
    // then nut (4).
    Check({
        {"precedence", "SELECT 1 + 2 * 3 - 4 / 2 FROM DUAL", "5"},
        {"left to right", "SELECT 10 - 4 - 3 FROM DUAL", "3"},
        {"parentheses", "SELECT (1 + 2) * 3 FROM DUAL", "9"},
        {"exact division", "SELECT 7 / 2 FROM DUAL", "3.5"},
        {"a number's text", "SELECT '10' + 1 FROM DUAL", "11"},
        {"NULL", "SELECT NVL(QTY + 1, -1) FROM ITEMS WHERE NAME = 'gear'", "-1"},
        {"columns", "SELECT QTY * PRICE FROM ITEMS WHERE NAME = 'nut'", "1"},
        {"unary minus of a column", "SELECT -QTY FROM ITEMS WHERE NAME = 'bolt'", "-10"},
        {"minus a negative", "SELECT 5 - -2 FROM DUAL", "7"},
        {"beyond 64 bits", "SELECT 12345678901234567890 + 1 FROM DUAL", "12345678901234567891"},
        {"a product beyond 64 bits", "SELECT 9223372036854775807 * 10 FROM DUAL", "92233720368547758070"},
        {"back into 64 bits", "SELECT 12345678901234567890 - 12345678901234567000 FROM DUAL", "890"},
        {"|| with + by order", "SELECT 1 + 2 || 'a' FROM DUAL", "3a"},
        {"|| then +", "SELECT 'x' || 2 * 3 FROM DUAL", "x6"},
        {"|| in a row", "SELECT NAME || '-' || QTY || '/' FROM ITEMS WHERE NAME = 'bolt'", "bolt-10/"},
        {"in WHERE", "SELECT NAME FROM ITEMS WHERE QTY * 2 > 10 ORDER BY NAME", "bolt"},
        {"in ORDER BY", "SELECT NAME FROM ITEMS WHERE QTY IS NOT NULL ORDER BY 0 - QTY", "bolt,nut"},
        {"a function of a sum", "SELECT ROUND((QTY + 1) / 3, 1) FROM ITEMS WHERE NAME = 'bolt'", "3.7"},
        {"SUM", "SELECT SUM(QTY) FROM ITEMS", "14"},
        {"SUM of nothing", "SELECT SUM(QTY) FROM ITEMS WHERE 1 = 0", "<null>"},
        {"AVG", "SELECT AVG(PRICE) FROM ITEMS WHERE QTY IS NOT NULL", "1.375"},
        {"SUM over a window", "SELECT SUM(QTY) OVER (ORDER BY NAME) FROM ITEMS WHERE QTY IS NOT NULL ORDER BY NAME",
         "10,14"},
        {"GREATEST by the first argument's type: text", "SELECT GREATEST('10', 9) FROM DUAL", "9"},
        {"GREATEST by the first argument's type: number", "SELECT GREATEST(9, '10') FROM DUAL", "10"},
        {"LEAST of texts", "SELECT LEAST('b', 'a', 'c') FROM DUAL", "a"},
    });
}

// Most of these forms are accepted by SQLite: LIMIT, TRUE and FALSE, ==, GLOB, REGEXP, [name], %,
// X'...' blobs, MIN and MAX of two arguments, and a double-quoted text taken as a value. Each must
// get the code Oracle gives, so nothing answers that Oracle would refuse. A column beside an
// aggregate without GROUP BY is ORA-00937; an aggregate in WHERE is ORA-00934.
TEST_F(OracleRules, RefusedWithOraclesCode) {
    Check({
        {"division by zero", "SELECT 1/0 FROM DUAL", "ORA-01476"},
        {"a text that is no number", "SELECT 'a'+1 FROM DUAL", "ORA-01722"},
        {"unary minus of a text", "SELECT -NAME FROM ITEMS", "ORA-01722"},
        {"GREATEST with a text after a number", "SELECT GREATEST(1, 'a') FROM DUAL", "ORA-01722"},
        {"SUM of texts", "SELECT SUM(NAME) FROM ITEMS", "ORA-01722"},
        {"an unknown date format", "SELECT TO_CHAR(SYSDATE, 'XYZ') FROM DUAL", "ORA-01821"},
        {"a column beside an aggregate", "SELECT NAME, COUNT(*) FROM ITEMS", "ORA-00937"},
        {"a column inside a function beside one", "SELECT UPPER(NAME), MAX(QTY) FROM ITEMS", "ORA-00937"},
        {"an aggregate in WHERE", "SELECT NAME FROM ITEMS WHERE COUNT(*) > 1", "ORA-00934"},
        {"LIMIT", "SELECT NAME FROM ITEMS LIMIT 1", "ORA-00933"},
        {"TRUE", "SELECT NAME FROM ITEMS WHERE TRUE", "ORA-00904"},
        {"FALSE", "SELECT FALSE FROM DUAL", "ORA-00904"},
        {"==", "SELECT NAME FROM ITEMS WHERE QTY == 4", "ORA-00936"},
        {"GLOB", "SELECT NAME FROM ITEMS WHERE NAME GLOB 'b*'", "ORA-00920"},
        {"REGEXP", "SELECT NAME FROM ITEMS WHERE NAME REGEXP 'b'", "ORA-00920"},
        {"a double-quoted text is a name", "SELECT \"abc\" FROM DUAL", "ORA-00904"},
        {"[name]", "SELECT [NAME] FROM ITEMS", "ORA-00911"},
        {"%", "SELECT 7 % 2 FROM DUAL", "ORA-00911"},
        {"a BLOB literal", "SELECT X'41' FROM DUAL", "ORA-00904"},
        {"MIN of two", "SELECT MIN(1, 2) FROM DUAL", "ORA-00909"},
        {"MAX of two", "SELECT MAX(QTY, PRICE) FROM ITEMS", "ORA-00909"},
        {"TRIM of two", "SELECT TRIM('xax', 'x') FROM DUAL", "ORA-00907"},
        {"an unterminated literal", "SELECT 'abc FROM DUAL", "ORA-01756"},
        {"an unterminated literal ending in ''", "SELECT 'abc'' FROM DUAL", "ORA-01756"},
        {"an unterminated name", "SELECT \"abc FROM DUAL", "ORA-01740"},
        {"ORDER BY beyond the list", "SELECT NAME FROM ITEMS ORDER BY 2", "ORA-01785"},
        {"UNION of unequal lists", "SELECT NAME FROM ITEMS UNION SELECT NAME, QTY FROM ITEMS", "ORA-01789"},
        {"date arithmetic", "SELECT MADE + 1 FROM ITEMS WHERE NAME = 'bolt'", "ORA-03001"},
    });
}

// The refusals leave alone what looks like them but is Oracle's own.
TEST_F(OracleRules, OraclesOwnFormsStillAnswer) {
    // Each case resembles a refused form but is valid Oracle. LIMITED is a column alias, not
    // LIMIT; the % and == sit inside a comment or a text; and the aggregate is grouped, windowed
    // or inside a subquery. COUNT(*) + (SELECT MAX(QTY) FROM ITEMS) is 3 + 10 = 13.
    Check({
        {"an aggregate with GROUP BY", "SELECT NAME || ':' || COUNT(*) FROM ITEMS GROUP BY NAME ORDER BY NAME",
         "bolt:1,gear:1,nut:1"},
        {"an alias beside an aggregate", "SELECT COUNT(*) CNT FROM ITEMS", "3"},
        {"a subquery beside an aggregate", "SELECT COUNT(*) + (SELECT MAX(QTY) FROM ITEMS) FROM ITEMS", "13"},
        {"an analytic function beside a column", "SELECT NAME || COUNT(*) OVER () FROM ITEMS WHERE NAME = 'nut'",
         "nut1"},
        {"SELECT *", "SELECT * FROM ITEMS WHERE NAME = 'nut'", "nut"},
        {"COUNT(*) times two", "SELECT COUNT(*) * 2 FROM ITEMS", "6"},
        {"a date model", "SELECT TO_CHAR(MADE, 'YYYY-MM-DD HH24:MI:SS') FROM ITEMS WHERE NAME = 'bolt'",
         "2024-01-02 00:00:00"},
        {"a quoted text in a date model", "SELECT TO_CHAR(MADE, 'DD \"of\" MM') FROM ITEMS WHERE NAME = 'bolt'",
         "02 of 01"},
        {"a column named like a word", "SELECT NAME LIMITED FROM ITEMS WHERE NAME = 'nut'", "nut"},
        {"a quoted column", "SELECT \"NAME\" FROM ITEMS WHERE NAME = 'nut'", "nut"},
        {"a comment with odd characters", "SELECT NAME /* 50% [x] == */ FROM ITEMS WHERE NAME = 'nut'", "nut"},
        {"a text with odd characters", "SELECT 'a%b == [c]' FROM DUAL", "a%b == [c]"},
        {"a negative literal", "SELECT NAME FROM ITEMS WHERE QTY > -1 AND QTY < 5", "nut"},
        {"TRIM of one", "SELECT TRIM('  a ') FROM DUAL", "a"},
    });
}

}  // namespace
