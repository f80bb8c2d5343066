/*
 * Tests the local-dictionary layer. TranslateSql is checked rewriting Oracle-dialect SQL into
 * statements that use LD_ helper functions, explicit LEFT JOINs and explicit NULLS ordering,
 * driven by a TranslateContext that supplies the user name, a schema prefix to strip and an
 * optional deny predicate. Further tests cover the tokenizer's lossless round trip, Oracle-style
 * printing of numbers and dates, LIKE matching, and Argon2 password hashing and verification. They
 * also check logins against the demo dictionary the build produces and the wiping of secret
 * strings. Only DemoAccountsLogIn needs files from outside the test: the built demo.db and the
 * source password list.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/db/Db.h"
#include "platform/db/Secret.h"
#include "platform/db/localdict/LocalDict.h"
#include "platform/db/localdict/OraFunctions.h"
#include "platform/db/localdict/PasswordHash.h"
#include "platform/db/localdict/SqlTranslate.h"

using namespace db::localdict;

TEST(SqlTranslate, RewritesTheOracleDialect) {
    // The fields are the current user, a schema prefix removed from qualified names, and an empty
    // deny predicate.
    const TranslateContext ctx{"SCOTT", "APEX_240200", {}};
    // A bare USER becomes a literal of the context user, while A.USER and "USER" stay. '' becomes
    // NULL, bind names are upper-cased, and division and || chains become LD_DIV and LD_CONCAT
    // calls. Text inside string literals is never rewritten.
    const struct {
        const char* name;
        const char* in;
        const char* out;
    } rows[] = {
        {"USER", "SELECT USER OWNER, USERNAME, A.USER, \"USER\" FROM X",
         "SELECT 'SCOTT' OWNER, USERNAME, A.USER, \"USER\" FROM X"},
        {"user name with an apostrophe is quoted", "SELECT USER FROM X", "SELECT 'SCOTT' FROM X"},
        {"empty literal", "WHERE a = '' AND b = 'it''s'", "WHERE a = NULL AND b = 'it''s'"},
        {"prefixes", "FROM sys.dba_SOURCE, APEX_240200.APEX_APPLICATIONS, HR.T",
         "FROM dba_SOURCE, APEX_APPLICATIONS, HR.T"},
        {"binds", "where privilege= :Priv", "where privilege= :PRIV"},
        {"division", "SELECT a/b FROM X", "SELECT LD_DIV(a,b) FROM X"},
        {"hint stays", "SELECT /*+FIRST_ROWS*/ 1 FROM X", "SELECT /*+FIRST_ROWS*/ 1 FROM X"},
        {"line comment", "SELECT 1 -- note */ here\nFROM X", "SELECT 1 /* note  here*/\nFROM X"},
        {"strings keep markers", "SELECT 'a || b (+) USER' FROM X", "SELECT 'a || b (+) USER' FROM X"},
        {"concat chain", "SELECT a || UPPER(b) || 'c' FROM X", "SELECT LD_CONCAT(a , UPPER(b) , 'c') FROM X"},
        {"outer join", "SELECT * FROM A a, B b WHERE b.id(+) = a.id AND a.x = 1",
         "SELECT * FROM  A a LEFT JOIN B b ON b.id = a.id WHERE a.x = 1"},
        {"outer join of two tables", "SELECT * FROM A, B, C WHERE A.P = B.ID(+)  AND  A.Q = C.ID(+)",
         "SELECT * FROM  A LEFT JOIN B ON A.P = B.ID LEFT JOIN C ON A.Q = C.ID"},
        {"spaced outer mark", "SELECT * FROM A a, B b WHERE b.id( + ) = a.id ORDER BY 1",
         "SELECT * FROM  A a LEFT JOIN B b ON b.id = a.id  ORDER BY 1 NULLS LAST"},
        {"null order", "SELECT a FROM X ORDER BY a, b DESC, c ASC, d NULLS FIRST, NVL(e, g) desc",
         "SELECT a FROM X ORDER BY a NULLS LAST, b DESC NULLS FIRST, c ASC NULLS LAST, d NULLS FIRST, NVL(e, g) desc "
         "NULLS FIRST"},
        {"null order in a window and a subquery",
         "SELECT ROW_NUMBER() OVER (ORDER BY x) FROM (SELECT x FROM Y ORDER BY x) UNION SELECT 1 FROM Z ORDER BY 1",
         "SELECT ROW_NUMBER() OVER (ORDER BY x NULLS LAST) FROM (SELECT x FROM Y ORDER BY x NULLS LAST) UNION SELECT 1 "
         "FROM Z ORDER BY 1 NULLS LAST"},
        {"null order after a concatenation", "SELECT 1 FROM X ORDER BY a || b",
         "SELECT 1 FROM X ORDER BY LD_CONCAT(a , b) NULLS LAST"},
        {"whole numbers beyond 64 bits keep their digits",
         "SELECT 9223372036854775807, 9223372036854775808, -00099999999999999999999, 5 -99999999999999999999 FROM X",
         "SELECT 9223372036854775807, "
         // BLOBs of the encoded digits: "00000000000000000009223372036854775808#", ...
         "X'303030303030303030303030303030303030303932323333373230333638353437373538303823', "
         "X'2D303030303030303030303030303030303030393939393939393939393939393939393939393923', "
         "LD_SUB(5 ,X'303030303030303030303030303030303030393939393939393939393939393939393939393923') FROM X"},
    };
    // The rows also expect (+) conditions to become LEFT JOIN ... ON and leave WHERE. Each ORDER
    // BY key without a NULLS clause gains NULLS LAST when ascending and NULLS FIRST when DESC,
    // including inside windows and subqueries. Integers beyond the signed 64-bit maximum become
    // blobs, and subtraction becomes LD_SUB.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(TranslateSql(r.in, ctx), r.out);
    }
    // The apostrophe in O'NEIL is doubled inside the generated literal.
    EXPECT_EQ(TranslateSql("SELECT USER FROM X", TranslateContext{"O'NEIL", "", {}}), "SELECT 'O''NEIL' FROM X");
}

TEST(SqlTranslate, BrokenInputStaysBroken) {
    // Malformed statements pass through for the database to reject, or are refused as
    // Oracle refuses them; nothing is read out of bounds.
    for (const char* sql :
         {"|| a", "a ||", "SELECT (a || b FROM X", "SELECT a) || b FROM X", "SELECT 1 FROM",
          "FROM A, B WHERE b.x(+) = ", "SELECT END || CASE FROM X", "FROM , WHERE a(+)=1", "(+)",
          "SELECT x FROM A a WHERE (+) = 1", "SELECT - FROM X", "SELECT a * FROM X", "SELECT COUNT( FROM X"}) {
        SCOPED_TRACE(sql);
        // Each of these malformed statements must come back without an exception.
        EXPECT_NO_THROW(TranslateSql(sql, TranslateContext{"U", "", {}}));
    }
    // An unterminated string, quoted name or q-quote literal is refused with db::Error.
    for (const char* sql : {"SELECT 'open", "SELECT \"open", "SELECT q'[open"}) {
        SCOPED_TRACE(sql);
        EXPECT_THROW(TranslateSql(sql, TranslateContext{"U", "", {}}), db::Error);
    }
    // Both the sys.-qualified and the quoted lowercase spelling reach the predicate as
    // "DBA_SOURCE", while a string literal with that text is not checked.
    TranslateContext deny{"U", "", [](const std::string& n) { return n == "DBA_SOURCE"; }};
    EXPECT_THROW(TranslateSql("SELECT * FROM sys.dba_source", deny), db::Error);
    EXPECT_THROW(TranslateSql("SELECT * FROM \"dba_source\"", deny), db::Error);
    EXPECT_NO_THROW(TranslateSql("SELECT 'DBA_SOURCE' FROM DUAL", deny));
}

TEST(SqlTranslate, RefusesWhatItCannotTranslate) {
    // A code of 0 means the statement is accepted; any other value is the expected db::Error code.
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
    // Names of up to 128 characters pass whether quoted or not, and 129 or more give 972.
    // Arithmetic with SYSDATE on either side gives 3001, while SYSDATE alone passes.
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
    // 150000 pairs make 300000 sign characters in front of the 1.
    for (int i = 0; i < 150000; ++i)
        signs += "+-";
    const std::string sql = "SELECT 'a' || " + signs + "1 FROM X";
    const std::string out = TranslateSql(sql, TranslateContext{"U", "", {}});
    // The 21-character prefix is "SELECT LD_CONCAT('a' " and the 11-character suffix is "+-1) FROM
    // X", so the signs stay as plain text in the output.
    EXPECT_EQ(out.substr(0, 21), "SELECT LD_CONCAT('a' ");
    EXPECT_EQ(out.substr(out.size() - 11), "+-1) FROM X");
}

TEST(SqlTranslate, TokensGiveTheInputBack) {
    // The input mixes a q-quote, a national literal, a doubled quote inside an identifier, an
    // exponent, a bind, an outer-join mark and both kinds of comment. Joining the token texts must
    // reproduce it character for character.
    const std::string sql = "SELECT q'{a'b}', n'x', \"Q\"\"N\", 1.5e3, :p, b(+) -- c\n/* d */ FROM t";
    std::string joined;
    for (const auto& t : Tokenize(sql))
        joined += t.text;
    EXPECT_EQ(joined, sql);
}

TEST(OraFunctions, NumbersAndDatesPrintAsOracleDoes) {
    // A leading zero is dropped, whole values print without a point, and 0.1 + 0.2 prints as .3
    // rather than its long binary form.
    EXPECT_EQ(FormatOraNumber(0.5), ".5");
    EXPECT_EQ(FormatOraNumber(-0.5), "-.5");
    EXPECT_EQ(FormatOraNumber(3.0), "3");
    EXPECT_EQ(FormatOraNumber(1.25), "1.25");
    EXPECT_EQ(FormatOraNumber(0.1 + 0.2), ".3");
    std::string out;
    // ff3 prints milliseconds and tzh:tzm prints the offset; FormatOraDate returns false for text
    // it cannot parse.
    ASSERT_TRUE(FormatOraDate("2024-03-05 14:07:09.123 +02:00", "yyyy/mm/dd hh24:mi:ss.ff3 tzh:tzm", out));
    EXPECT_EQ(out, "2024/03/05 14:07:09.123 +02:00");
    ASSERT_TRUE(FormatOraDate("2024-03-05 01:00:00", "HH12 AM Month fmMonth", out));
    // Month pads "March" to 9 characters, four padding blanks plus the literal blank, and fm turns
    // the padding off for the second Month.
    EXPECT_EQ(out, "01 AM March     March");
    EXPECT_FALSE(FormatOraDate("not a date", "DD", out));
    // The escape character makes % literal, and 0 means no escape. A lone % matches empty text,
    // and "%bc" must match the final bc of "abcbc".
    EXPECT_TRUE(OraLike("a%b", "a\\%b", U'\\'));
    EXPECT_FALSE(OraLike("axb", "a\\%b", U'\\'));
    EXPECT_TRUE(OraLike("", "%", 0));
    EXPECT_TRUE(OraLike("abcbc", "%bc", 0));
}

TEST(PasswordHash, SaltedAndVerified) {
    // Two hashes of the same password must differ because each one gets a fresh salt.
    const PasswordHash a = HashPassword("tiger", 10), b = HashPassword("tiger", 10);
    EXPECT_NE(a.hashHex, b.hashHex);  // a fresh salt each time
    EXPECT_TRUE(a.hashHex.starts_with("$argon2id$"));
    EXPECT_TRUE(VerifyPassword("tiger", a));
    EXPECT_FALSE(VerifyPassword("Tiger", a));
    EXPECT_FALSE(VerifyPassword("tiger ", a));
    // Without the second argument the hash records memory 65536 and time 2.
    const PasswordHash demo = HashPassword("Lorvane#Dba1");
    EXPECT_NE(demo.hashHex.find("m=65536,t=2"), std::string::npos) << demo.hashHex;  // interactive limits
    EXPECT_TRUE(VerifyPassword("Lorvane#Dba1", demo));
    EXPECT_FALSE(VerifyPassword("Lorvane#Dba2", demo));
}

// Stored hashes of known passwords keep verifying; a wrong password, an empty or a
// damaged hash never does.
TEST(PasswordHash, StoredReferences) {
    // Only the third PasswordHash field carries the encoded hash here. Every row must verify with
    // its password and be refused with a near-miss.
    const struct {
        const char* name;
        std::string password;
        std::string wrong;
        std::string stored;
    } rows[] = {
        {"smallest limits", "tiger", "tigeR",
         "$argon2id$v=19$m=8,t=1,p=1$FVEgAVuTOeGuaT5uU2AoeQ$vlH6DLlPJQ9wLqyfz5IF/44pHmyIRnM22KirMjhC85M"},
        {"UTF-8 password", "p\xC3\xA4ssw\xC3\xB6rd", "passwoerd",
         "$argon2id$v=19$m=8,t=1,p=1$MhaGSUQKVWxU4jpB2/8u+w$MIfFkCb+FCz8ve3xJBEjrErM8/P9zLW2cLJDJ67+ljA"},
        {"empty password", "", " ",
         "$argon2id$v=19$m=8,t=1,p=1$1IlB2YZKENsCD/JK0qAYEw$LRhnDe4JeCTLtmQvVnWqvXPyHq8EoNuNHzpstn6GvjA"},
        {"interactive limits", "Lorvane#Dba1", "Lorvane#Dba",
         "$argon2id$v=19$m=65536,t=2,p=1$0mLD1E90WplXOkbNaK0XZg$d7R3mgOZzl/vngMiiJ69fwjoHFBWDjwYXEmEq/cIxgc"},
        {"Argon2i", "password", "Password",
         "$argon2i$v=19$m=64,t=3,p=1$n2/Sw9/YP2mDy1jXDroPWQ$3uaLdr5uB1F5KpjFMOt5kjaJRRoz14BnHPVOKOOTO5E"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_TRUE(VerifyPassword(r.password, PasswordHash{"", 0, r.stored}));
        EXPECT_FALSE(VerifyPassword(r.wrong, PasswordHash{"", 0, r.stored}));
        std::string damaged = r.stored;
        // Changing one character near the end of the encoded digest must make verification fail.
        damaged[damaged.size() - 2] = damaged[damaged.size() - 2] == 'A' ? 'B' : 'A';
        EXPECT_FALSE(VerifyPassword(r.password, PasswordHash{"", 0, damaged}));
    }
    // A default hash and a string of 200 '$' characters are both refused.
    EXPECT_FALSE(VerifyPassword("", PasswordHash{}));
    EXPECT_FALSE(VerifyPassword("x", PasswordHash{"", 0, std::string(200, '$')}));
}

// The demo dictionary the build makes: every account of its password file logs in with
// its password and is refused with another.
TEST(PasswordHash, DemoAccountsLogIn) {
    // Both paths come from directory macros set by the build.
    const std::string dict = std::string(LORVANE_PROGRAM_DIR) + "/LocalDict/demo.db";
    ASSERT_TRUE(std::filesystem::exists(dict)) << "the build makes " << dict;
    std::ifstream in(std::string(LORVANE_SOURCE_DIR) + "/data/localdict/passwords.txt");
    std::ostringstream text;
    text << in.rdbuf();
    // ParseAccounts yields user and password pairs, and at least two are required.
    const auto accounts = ParseAccounts(text.str());
    ASSERT_GE(accounts.size(), 2u);
    for (const auto& [user, password] : accounts) {
        SCOPED_TRACE(user);
        db::ConnectSettings settings;
        settings.user = user;
        settings.password = password;
        // A fresh backend is used for each attempt, so the refused login never reuses a connected
        // one.
        auto backend = MakeBackend(dict);
        EXPECT_NO_THROW(backend->Connect(settings));
        EXPECT_TRUE(backend->Connected());
        settings.password = password + "x";
        auto refused = MakeBackend(dict);
        try {
            refused->Connect(settings);
            ADD_FAILURE() << "a wrong password was accepted";
        } catch (const db::Error& e) {
            // A wrong password must fail with code 1017 specifically.
            EXPECT_EQ(e.Code(), 1017);
        }
    }
}

TEST(WipeString, EmptiesTheText) {
    std::string t = "secret";
    // After wiping, the string is expected to be empty.
    db::WipeString(t);
    EXPECT_TRUE(t.empty());
}
