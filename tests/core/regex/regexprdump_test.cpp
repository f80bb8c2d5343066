// The parse tree, written out whole: each row is the exact form a pattern parses to.
#include <gtest/gtest.h>

#include <string>

#include "core/regex/RegExpr.h"

namespace {

// Each row gets a fresh engine with the row's modifiers switched on and its pattern compiled.
// DumpTree must then equal the row's tree text exactly, and SCOPED_TRACE names the row that fails.
TEST(RegExprDump, TreeForms) {
    const struct {
        const char* name;
        const char* mods;  // modifiers switched on besides the defaults r, s and g
        const char* pattern;
        const char* tree;
    } rows[] = {
        {"literal run", "", "abc", R"((alt (cat "abc")))"},
        {"quantifier takes the last character", "", "ab+c", R"((alt (cat "a" (+ "b") "c")))"},
        {"empty branch", "", "a|b|", R"((alt (cat "a") (cat "b") (cat empty)))"},
        {"i folds literals and classes", "i", "ab[c-e]", R"((alt (cat i"ab" [C-Ec-e])))"},
        {"nested groups, lazy star, back-reference", "", "(a(b)?)*?\\2",
         R"((alt (cat (*? (group 1 (alt (cat "a" (? (group 2 (alt (cat "b")))))))) \2)))"},
        {"negated class with digits", "", "[^a-c\\d]{2,}", R"((alt (cat ({2,} [^0-9a-c]))))"},
        {"exact and lazy braces", "", "x{3}y{1,4}?", R"((alt (cat ({3} "x") ({1,4}? "y"))))"},
        {"input anchors without m", "", "^.$", R"((alt (cat text-start any text-end)))"},
        {"line anchors with m, escapes stay input anchors", "m", "^.$\\A\\Z",
         R"((alt (cat line-start any line-end text-start text-end)))"},
        {"dot with s off", "", "(?-s).", R"((alt (cat nop any-but-eol)))"},
        {"named classes", "", "\\bfoo\\B\\D\\w\\s",
         R"((alt (cat \b "foo" \B \D [0-9A-Z_a-z] [\x{9}\x{a}\x{c}\x{d} ])))"},
        {"inline modifiers and comments are no-ops", "", "(?i)a(?-i)b(?#c)", R"((alt (cat nop i"a" nop "b" nop)))"},
        {"x mode drops blanks and comments", "x", "a b # c", R"((alt (cat "ab" nop)))"},
        {"case-insensitive back-reference", "i", "(a)\\1", R"((alt (cat (group 1 (alt (cat i"a"))) i\1)))"},
        {"brace without a count is literal", "", "a{x", R"((alt (cat "a" "{x")))"},
        {"non-ASCII literal", "i", "\xC3\x89t\xC3\xA9", R"((alt (cat i"\x{c9}t\x{e9}")))"},
        {"g off makes every quantifier lazy", "", "(?-g)a+", R"((alt (cat nop (+? "a"))))"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        TRegExpr re;
        // A modifier's flag number is its index in "irsgmx" plus one: i sets flag 1 and m sets
        // flag 5. Flags are only switched on here, so defaults stay unless a row adds to them.
        for (const char* m = r.mods; *m; ++m)
            re.SetModifierFlag(static_cast<int>(std::string("irsgmx").find(*m)) + 1, true);
        re.AssignExpression(r.pattern);
        // Assigning a pattern does not report a bad pattern by itself; DumpTree is the call that
        // surfaces it, as the next test shows.
        EXPECT_EQ(re.DumpTree(), r.tree);
    }
}

TEST(RegExprDump, TreeOfABadPatternRaisesTheCompileError) {
    TRegExpr re;
    // The group opened at "(" is never closed, so this is a bad pattern, yet the assignment itself
    // is expected to return normally.
    re.AssignExpression("a(b");
    EXPECT_THROW(re.DumpTree(), ERegExpr);
    // The failing call leaves error 103 to be taken. It reports position 3, the pattern's last
    // character, where the open group was still unclosed.
    EXPECT_EQ(re.TakeLastError(), 103);
    EXPECT_EQ(re.LastErrorPos(), 3);
}

}  // namespace
