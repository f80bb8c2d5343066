#include <gtest/gtest.h>

#include "platform/db/Db.h"
#include "platform/db/Secret.h"
#include "platform/db/localdict/OraFunctions.h"
#include "platform/db/localdict/PasswordHash.h"
#include "platform/db/localdict/SqlTranslate.h"

using namespace db::localdict;

TEST(SqlTranslate, RewritesTheOracleDialect) {
    const TranslateContext ctx{"SCOTT", "APEX_240200", {}};
    const struct {
        const char* name;
        const char* in;
        const char* out;
    } rows[] = {
        {"USER", "SELECT USER OWNER, USERNAME, A.USER, \"USER\" FROM X", "SELECT 'SCOTT' OWNER, USERNAME, A.USER, \"USER\" FROM X"},
        {"user name with an apostrophe is quoted", "SELECT USER FROM X", "SELECT 'SCOTT' FROM X"},
        {"empty literal", "WHERE a = '' AND b = 'it''s'", "WHERE a = NULL AND b = 'it''s'"},
        {"prefixes", "FROM sys.dba_SOURCE, APEX_240200.APEX_APPLICATIONS, HR.T", "FROM dba_SOURCE, APEX_APPLICATIONS, HR.T"},
        {"binds", "where privilege= :Priv", "where privilege= :PRIV"},
        {"division", "SELECT a/b FROM X", "SELECT a*1.0/b FROM X"},
        {"hint stays", "SELECT /*+FIRST_ROWS*/ 1 FROM X", "SELECT /*+FIRST_ROWS*/ 1 FROM X"},
        {"line comment", "SELECT 1 -- note */ here\nFROM X", "SELECT 1 /* note  here*/\nFROM X"},
        {"strings keep markers", "SELECT 'a || b (+) USER' FROM X", "SELECT 'a || b (+) USER' FROM X"},
        {"concat chain", "SELECT a || f(b) || 'c' FROM X", "SELECT LD_CONCAT(a , f(b) , 'c') FROM X"},
        {"outer join", "SELECT * FROM A a, B b WHERE b.id(+) = a.id AND a.x = 1",
         "SELECT * FROM  A a LEFT JOIN B b ON b.id = a.id WHERE a.x = 1"},
        {"outer join of two tables", "SELECT * FROM A, B, C WHERE A.P = B.ID(+)  AND  A.Q = C.ID(+)",
         "SELECT * FROM  A LEFT JOIN B ON A.P = B.ID LEFT JOIN C ON A.Q = C.ID"},
        {"spaced outer mark", "SELECT * FROM A a, B b WHERE b.id( + ) = a.id ORDER BY 1",
         "SELECT * FROM  A a LEFT JOIN B b ON b.id = a.id  ORDER BY 1 NULLS LAST"},
        {"trailing semicolon", "SELECT 1 FROM X;", "SELECT 1 FROM X"},
        {"null order", "SELECT a FROM X ORDER BY a, b DESC, c ASC, d NULLS FIRST, f(e, g) desc",
         "SELECT a FROM X ORDER BY a NULLS LAST, b DESC NULLS FIRST, c ASC NULLS LAST, d NULLS FIRST, f(e, g) desc NULLS FIRST"},
        {"null order in a window and a subquery",
         "SELECT ROW_NUMBER() OVER (ORDER BY x) FROM (SELECT x FROM Y ORDER BY x) UNION SELECT 1 FROM Z ORDER BY 1",
         "SELECT ROW_NUMBER() OVER (ORDER BY x NULLS LAST) FROM (SELECT x FROM Y ORDER BY x NULLS LAST) UNION SELECT 1 FROM Z ORDER BY 1 NULLS LAST"},
        {"null order after a concatenation", "SELECT 1 FROM X ORDER BY a || b",
         "SELECT 1 FROM X ORDER BY LD_CONCAT(a , b) NULLS LAST"},
        {"whole numbers beyond 64 bits keep their digits",
         "SELECT 9223372036854775807, 9223372036854775808, -00099999999999999999999, 5 -99999999999999999999 FROM X",
         "SELECT 9223372036854775807, '00000000000000000009223372036854775808#', "
         "'-00000000000000000099999999999999999999#', 5 -'00000000000000000099999999999999999999#' FROM X"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(TranslateSql(r.in, ctx), r.out);
    }
    EXPECT_EQ(TranslateSql("SELECT USER FROM X", TranslateContext{"O'NEIL", "", {}}), "SELECT 'O''NEIL' FROM X");
}

TEST(SqlTranslate, BrokenInputStaysBroken) {
    // Malformed statements pass through for the database to reject; nothing is read out of bounds.
    for (const char* sql : {"|| a", "a ||", "SELECT (a || b FROM X", "SELECT a) || b FROM X", "SELECT 1 FROM",
                            "FROM A, B WHERE b.x(+) = ", "SELECT 'open", "SELECT \"open", "SELECT q'[open",
                            "SELECT END || CASE FROM X", "FROM , WHERE a(+)=1", "(+)", "SELECT x FROM A a WHERE (+) = 1"}) {
        SCOPED_TRACE(sql);
        EXPECT_NO_THROW(TranslateSql(sql, TranslateContext{"U", "", {}}));
    }
    TranslateContext deny{"U", "", [](const std::string& n) { return n == "DBA_SOURCE"; }};
    EXPECT_THROW(TranslateSql("SELECT * FROM sys.dba_source", deny), db::Error);
    EXPECT_THROW(TranslateSql("SELECT * FROM \"dba_source\"", deny), db::Error);
    EXPECT_NO_THROW(TranslateSql("SELECT 'DBA_SOURCE' FROM DUAL", deny));
}

TEST(SqlTranslate, RefusesWhatItCannotTranslate) {
    const TranslateContext ctx{"U", "", {}};
    const struct {
        const char* name;
        std::string sql;
        int code;  // 0: accepted
    } rows[] = {
        {"128-character name", "SELECT " + std::string(128, 'A') + " FROM X", 0},
        {"129-character name", "SELECT " + std::string(129, 'A') + " FROM X", 972},
        {"200-character quoted name", "SELECT \"" + std::string(200, 'a') + "\" FROM X", 972},
        {"128-character quoted name", "SELECT \"" + std::string(128, 'a') + "\" FROM X", 0},
        {"days off SYSDATE", "SELECT TO_CHAR(SYSDATE-1,'YYYY') FROM DUAL", 3001},
        {"days onto SYSDATE", "SELECT 1 + SYSDATE FROM DUAL", 3001},
        {"SYSDATE alone", "SELECT TO_CHAR(SYSDATE,'YYYY') FROM DUAL", 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        int code = 0;
        try {
            TranslateSql(r.sql, ctx);
        } catch (const db::Error& e) {
            code = e.Code();
        }
        EXPECT_EQ(code, r.code);
    }
}

TEST(SqlTranslate, UnarySignsDoNotRecurse) {
    // One frame per sign overflowed the stack.
    std::string signs;
    for (int i = 0; i < 150000; ++i)
        signs += "+-";
    const std::string sql = "SELECT 'a' || " + signs + "1 FROM X";
    const std::string out = TranslateSql(sql, TranslateContext{"U", "", {}});
    EXPECT_EQ(out.substr(0, 21), "SELECT LD_CONCAT('a' ");
    EXPECT_EQ(out.substr(out.size() - 11), "+-1) FROM X");
}

TEST(SqlTranslate, TokensGiveTheInputBack) {
    const std::string sql = "SELECT q'{a'b}', n'x', \"Q\"\"N\", 1.5e3, :p, b(+) -- c\n/* d */ FROM t";
    std::string joined;
    for (const auto& t : Tokenize(sql))
        joined += t.text;
    EXPECT_EQ(joined, sql);
}

TEST(OraFunctions, NumbersAndDatesPrintAsOracleDoes) {
    EXPECT_EQ(FormatOraNumber(0.5), ".5");
    EXPECT_EQ(FormatOraNumber(-0.5), "-.5");
    EXPECT_EQ(FormatOraNumber(3.0), "3");
    EXPECT_EQ(FormatOraNumber(1.25), "1.25");
    EXPECT_EQ(FormatOraNumber(0.1 + 0.2), ".3");
    std::string out;
    ASSERT_TRUE(FormatOraDate("2024-03-05 14:07:09.123 +02:00", "yyyy/mm/dd hh24:mi:ss.ff3 tzh:tzm", out));
    EXPECT_EQ(out, "2024/03/05 14:07:09.123 +02:00");
    ASSERT_TRUE(FormatOraDate("2024-03-05 01:00:00", "HH12 AM Month fmMonth", out));
    EXPECT_EQ(out, "01 AM March     March");
    EXPECT_FALSE(FormatOraDate("not a date", "DD", out));
    EXPECT_TRUE(OraLike("a%b", "a\\%b", U'\\'));
    EXPECT_FALSE(OraLike("axb", "a\\%b", U'\\'));
    EXPECT_TRUE(OraLike("", "%", 0));
    EXPECT_TRUE(OraLike("abcbc", "%bc", 0));
}

TEST(PasswordHash, SaltedAndVerified) {
    EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    const PasswordHash a = HashPassword("tiger", 10), b = HashPassword("tiger", 10);
    EXPECT_NE(a.saltHex, b.saltHex);
    EXPECT_NE(a.hashHex, b.hashHex);
    EXPECT_TRUE(VerifyPassword("tiger", a));
    EXPECT_FALSE(VerifyPassword("Tiger", a));
    EXPECT_FALSE(VerifyPassword("", PasswordHash{}));
    // PBKDF2-HMAC-SHA-256 reference values.
    const struct {
        const char* name;
        std::string password;
        std::string saltHex;
        int iterations;
        const char* hash;
    } rows[] = {
        {"one round", "password", "73616c74", 1, "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b"},
        {"two rounds", "password", "73616c74", 2, "ae4d0c95af6b46d32d0adff928f06dd02a303f8ef3c251dfd6e2d85a95474c43"},
        {"4096 rounds", "password", "73616c74", 4096, "c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a"},
        {"key longer than a block", std::string(70, 'x'), "73616c74", 3,
         "75d3c8eeeaf9bf7d620bab57e32523a702951da287193fcffe56e49247571819"},
        {"UTF-8 key, upper-case salt", "pässwörd", "00FF10", 5,
         "fa8761c0ff64e8f940297d527f464bd0db252448a9a8a52b7a537fc3396758cc"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_TRUE(VerifyPassword(r.password, PasswordHash{r.saltHex, r.iterations, r.hash}));
    }
}

TEST(WipeString, EmptiesTheText) {
    std::string t = "secret";
    db::WipeString(t);
    EXPECT_TRUE(t.empty());
}
