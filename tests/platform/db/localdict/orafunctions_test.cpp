// Oracle's functions and number semantics as statements see them, on the fixture dictionary.
#include <gtest/gtest.h>

#include <clocale>
#include <tuple>

#include "SqlSuite.h"
#include "platform/db/localdict/OraFunctions.h"

namespace {

const char* kNumbers = R"SQL(
CREATE TABLE NUMS(ID NUMBER, NOTE VARCHAR2(10));
INSERT INTO NUMS VALUES (123456789012345, '15'), (1234567890123456, '16'), (31864501427630611, '17a'),
  (31864501427630612, '17b'), (9223372036854775807, '19'), (-31864501427630611, 'neg'), (0, 'zero'), (NULL, 'null');
)SQL";

class OraFunctionsSql : public SqlSuite<OraFunctionsSql> {
public:
    static constexpr const char*& kSql = kNumbers;
};

TEST_F(OraFunctionsSql, WholeNumbersKeepEveryDigit) {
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

TEST_F(OraFunctionsSql, UnsupportedDateArithmeticFails) {
    Check({
        {"days off SYSDATE", "SELECT TO_CHAR(SYSDATE-1,'YYYY') FROM DUAL", "ORA-03001"},
        {"a date model on a number", "SELECT TO_CHAR(CREATED + 1, 'YYYY') FROM ALL_OBJECTS WHERE OBJECT_NAME = 'PKG_A'",
         "ORA-01481"},
        {"a date column formats", "SELECT TO_CHAR(CREATED, 'YYYY') FROM ALL_OBJECTS WHERE OBJECT_NAME = 'PKG_A'",
         "2024"},
        {"identifier over 128 characters", "SELECT \"" + std::string(200, 'A') + "\" FROM DUAL", "ORA-00972"},
    });
}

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

TEST_F(OraFunctionsSql, ReplaceWorksInOnePassAndIsBounded) {
    const std::string bigSource = "REPLACE(hex(zeroblob(5000)), '00', 'a')";  // 5,000 characters
    Check({
        {"longer replacement", "SELECT REPLACE('aaa', 'a', 'aa') FROM DUAL", "aaaaaa"},
        {"removal", "SELECT REPLACE('abcabc', 'bc') FROM DUAL", "aa"},
        {"empty search", "SELECT REPLACE('abc', '', 'x') FROM DUAL", "abc"},
        {"to nothing", "SELECT REPLACE('aa', 'a', '') FROM DUAL", "<null>"},
        {"NULL text", "SELECT REPLACE(NULL, 'a', 'b') FROM DUAL", "<null>"},
        {"large but within the limit", "SELECT LENGTH(REPLACE(" + bigSource + ", 'a', 'bb')) FROM DUAL", "10000"},
        {"past the limit",
         "SELECT LENGTH(REPLACE(" + bigSource + ", 'a', " + "REPLACE(hex(zeroblob(1000)), '00', 'b'))) FROM DUAL",
         "ORA-01489"},
    });
    static_assert(db::localdict::kMaxReplaceResult < 5000u * 1000u);
}

}  // namespace

namespace {

// The process under a German locale (decimal comma), as the window sets it from the
// environment; the C locale again afterwards.
class GermanLocale {
public:
    GermanLocale() {
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"})
            if (std::setlocale(LC_ALL, name)) {
                active_ = true;
                break;
            }
    }
    ~GermanLocale() { std::setlocale(LC_ALL, "C"); }
    bool Active() const { return active_; }

private:
    bool active_ = false;
};

}  // namespace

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
    if (!german.Active())
        GTEST_SKIP() << "no German locale on this machine (scripts/install-deps.sh generates de_DE.UTF-8)";
    ASSERT_EQ(std::string(std::localeconv()->decimal_point), ",");
    Check(rows);

    db::Value v;
    v.isNull = false;
    for (const auto& [text, asFloat, asInteger] :
         {std::tuple{"1.5", 1.5, 2}, std::tuple{" -2.25 ", -2.25, -2}, std::tuple{"+3.5e1", 35.0, 35}}) {
        SCOPED_TRACE(text);
        v.text = text;
        EXPECT_DOUBLE_EQ(db::Field(&v).AsFloat(), asFloat);
        EXPECT_EQ(db::Field(&v).AsInteger(), asInteger);
    }
}
