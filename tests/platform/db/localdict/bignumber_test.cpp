// Whole numbers of 20 to 38 digits in dictionary columns: stored by the builder, read back,
// compared and sorted exactly, or refused where SQLite cannot order them.
#include <gtest/gtest.h>

#include "SqlSuite.h"
#include "platform/db/localdict/OraFunctions.h"

namespace {

// BIGS mixes small numbers with 20-, 28- and 38-digit ones (two 28-digit ids 1 apart);
// NEGS holds a negative 28-digit number, whose ordering is refused.
const char* kBigNumbers = R"SQL(
CREATE TABLE BIGS(ID NUMBER, NOTE VARCHAR2(10));
INSERT INTO BIGS VALUES (5, 'small'), (-7, 'minus'), (9223372036854775807, '19'), (12345678901234567890, '20'),
  (9999999999999999999999999998, '28a'), (9999999999999999999999999999, '28b'),
  (99999999999999999999999999999999999999, '38'), (NULL, 'null');
CREATE TABLE NEGS(VAL NUMBER, NOTE VARCHAR2(10));
INSERT INTO NEGS VALUES (-9999999999999999999999999999, 'neg28'), (-12345678901234567890123456789012345678, 'neg38'),
  (3, 'three');
CREATE TABLE SHAPES(NOTE VARCHAR2(50));
INSERT INTO SHAPES VALUES ('00000000000000000000000000000000000001#');
)SQL";

class BigNumbers : public SqlSuite<BigNumbers> {
public:
    // A reference to the pointer kBigNumbers, which SqlSuite reads as Derived::kSql to build the
    // dictionary once for every test of this suite and connect as SCOTT.
    static constexpr const char*& kSql = kBigNumbers;
};

// k28a and k28b differ only in their last digit, further apart than a double can tell, so any
// result that separates them shows the digits were handled exactly.
const std::string k28a = "9999999999999999999999999998";
const std::string k28b = "9999999999999999999999999999";
const std::string k38 = "99999999999999999999999999999999999999";

// Each case reads one value and expects every digit back, whether through the field text, TO_CHAR
// with or without a model, NVL, DECODE, a literal or TO_NUMBER.
TEST_F(BigNumbers, ReadBackWithEveryDigit) {
    Check({
        {"field text, 20 digits", "SELECT ID FROM BIGS WHERE NOTE = '20'", "12345678901234567890"},
        {"field text, 28 digits", "SELECT ID FROM BIGS WHERE NOTE = '28a'", k28a},
        {"field text, 38 digits", "SELECT ID FROM BIGS WHERE NOTE = '38'", k38},
        {"field text, negative", "SELECT VAL FROM NEGS WHERE NOTE = 'neg38'",
         "-12345678901234567890123456789012345678"},
        {"TO_CHAR", "SELECT TO_CHAR(ID) FROM BIGS WHERE NOTE = '28b'", k28b},
        {"TO_CHAR negative", "SELECT TO_CHAR(VAL) FROM NEGS WHERE NOTE = 'neg28'", "-" + k28b},
        {"TO_CHAR with a model", "SELECT TO_CHAR(ID, 'FM9999999999999999999999999999') FROM BIGS WHERE NOTE = '28a'",
         k28a},
        {"NVL", "SELECT NVL(ID, 0) FROM BIGS WHERE NOTE = '38'", k38},
        {"NVL to a text", "SELECT TO_CHAR(NVL(ID, -1)) FROM BIGS WHERE NOTE = '20'", "12345678901234567890"},
        {"DECODE picks the id 1 apart",
         "SELECT DECODE(ID, " + k28a + ", 'a', " + k28b + ", 'b', 'none') FROM BIGS WHERE NOTE = '28b'", "b"},
        {"DECODE against a small number", "SELECT DECODE(ID, 5, 'five', 'other') FROM BIGS WHERE NOTE = '28b'",
         "other"},
        {"DECODE of a negative", "SELECT DECODE(VAL, -" + k28b + ", 'yes', 'no') FROM NEGS WHERE NOTE = 'neg28'",
         "yes"},
        {"a literal", "SELECT " + k38 + " FROM DUAL", k38},
        {"TO_NUMBER", "SELECT TO_NUMBER('" + k28a + "') FROM DUAL", k28a},
    });
}

// The 19-digit row holds 9223372036854775807, the largest 64-bit integer, so comparisons cross
// from values that fit into those that do not; NULL sorts last ascending and first descending.
TEST_F(BigNumbers, ComparedAndSortedExactly) {
    Check({
        {"= on 28 digits 1 apart", "SELECT NOTE FROM BIGS WHERE ID = " + k28a, "28a"},
        {"= on 38 digits", "SELECT NOTE FROM BIGS WHERE ID = " + k38, "38"},
        {"= with a leading zero", "SELECT NOTE FROM BIGS WHERE ID = 0" + k28b, "28b"},
        {"= on a negative", "SELECT NOTE FROM NEGS WHERE VAL = -" + k28b, "neg28"},
        {"= TO_NUMBER", "SELECT NOTE FROM BIGS WHERE ID = TO_NUMBER('" + k28b + "')", "28b"},
        {"IN mixed with small numbers",
         "SELECT NOTE FROM BIGS WHERE ID IN (5, " + k28b + ", 12345678901234567890) ORDER BY ID", "small,20,28b"},
        {"> a small number", "SELECT NOTE FROM BIGS WHERE ID > 100 ORDER BY ID", "19,20,28a,28b,38"},
        {"< a big number", "SELECT NOTE FROM BIGS WHERE ID < " + k28b + " ORDER BY ID", "minus,small,19,20,28a"},
        {"> a big number", "SELECT NOTE FROM BIGS WHERE ID > " + k28a + " ORDER BY ID", "28b,38"},
        {"between", "SELECT NOTE FROM BIGS WHERE ID BETWEEN 0 AND " + k28a + " ORDER BY ID", "small,19,20,28a"},
        {"ORDER BY ascending", "SELECT NOTE FROM BIGS ORDER BY ID", "minus,small,19,20,28a,28b,38,null"},
        {"ORDER BY descending", "SELECT NOTE FROM BIGS ORDER BY ID DESC", "null,38,28b,28a,20,19,small,minus"},
        {"MAX", "SELECT MAX(ID) FROM BIGS", k38},
        {"MIN over big ones", "SELECT MIN(ID) FROM BIGS WHERE ID > 100", "9223372036854775807"},
        {"GREATEST", "SELECT GREATEST(ID, 7) FROM BIGS WHERE NOTE = '28a'", k28a},
    });
}

// A negative number beyond 64 bits sorts wrongly in SQLite: any ordering on its column is refused.
TEST_F(BigNumbers, NegativeOnesAreNotOrderedWrongly) {
    // Rows keeps the first nine characters of an error, so each refused query yields just its ORA
    // code; exact equality on VAL and ordering by another NEGS column must still work.
    Check({
        {"ORDER BY", "SELECT NOTE FROM NEGS ORDER BY VAL", "ORA-03001"},
        {"<", "SELECT NOTE FROM NEGS WHERE VAL < 0", "ORA-03001"},
        {"> against a big one", "SELECT NOTE FROM NEGS WHERE VAL > -" + k28b, "ORA-03001"},
        {"MIN", "SELECT MIN(VAL) FROM NEGS", "ORA-03001"},
        {"quoted column name", "SELECT NOTE FROM NEGS WHERE \"VAL\" >= 1", "ORA-03001"},
        {"equality is exact",
         "SELECT NOTE FROM NEGS WHERE VAL IN (3, -12345678901234567890123456789012345678) AND NOTE <> 'x'",
         "neg38,three"},
        {"other columns order freely", "SELECT NOTE FROM NEGS WHERE NOTE LIKE 'neg%' ORDER BY NOTE", "neg28,neg38"},
    });
}

// A text never turns into a number, whatever its shape: stored, typed, bound or built.
TEST_F(BigNumbers, TextsShapedLikeAnEncodedNumberStayTexts) {
    // Neither text may be taken for a number: each case must return it character for character,
    // and only TO_NUMBER, which needs a real number, fails.
    const std::string one = "00000000000000000000000000000000000001#";
    const std::string zero = "-00000000000000000000000000000000000000#";
    Check({
        {"a literal", "SELECT '" + one + "' FROM DUAL", one},
        {"a negative literal", "SELECT '" + zero + "' FROM DUAL", zero},
        {"a stored text", "SELECT NOTE FROM SHAPES", one},
        {"built by ||", "SELECT 'x' || '" + one + "' FROM DUAL", "x" + one},
        {"built by SUBSTR", "SELECT SUBSTR('x" + one + "', 2) FROM DUAL", one},
        {"no number for TO_NUMBER", "SELECT TO_NUMBER(NOTE) FROM SHAPES", "ORA-01722"},
        {"a number's digits in a text", "SELECT 'n=' || " + k38 + " FROM DUAL", "n=" + k38},
        {"a number's length", "SELECT LENGTH(" + k38 + ") FROM DUAL", "38"},
    });
    // Check cannot bind parameters, so the bound case queries the shared connection directly and
    // expects the text to come back unchanged.
    db::Query q(*conn_);
    q.SQL = {"SELECT :v AS V FROM DUAL"};
    q.SetParam("v", zero);
    q.Open();
    ASSERT_FALSE(q.Eof());
    EXPECT_EQ(q.FieldByName("V").AsString(), zero);
}

}  // namespace
