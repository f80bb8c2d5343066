#include <gtest/gtest.h>
#include "core/regex/RegExpr.h"
TEST(RegExpr, Smoke) {
    TRegExpr re;
    re.AssignExpression("b(c+)d");
    re.AssignInputString("abcccd");
    ASSERT_TRUE(re.Exec());
    EXPECT_EQ(re.MatchStart(0), 2);
    EXPECT_EQ(re.MatchLength(1), 3);
    std::printf("%s", re.DumpProgram().c_str());
}
