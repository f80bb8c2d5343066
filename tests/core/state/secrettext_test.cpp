#include <gtest/gtest.h>

#include <string>

#include "core/state/SecretText.h"

namespace {

TEST(SecretText, ReplacingOrClearingWipesTheOldBytes) {
    SecretText s(std::string(40, 's'));  // on the heap
    const char* buffer = s.str().data();
    s = "new";
    ASSERT_EQ(s.str().data(), buffer);  // the same buffer holds the new value
    EXPECT_EQ(s, "new");
    for (int i = 4; i < 40; ++i)
        ASSERT_EQ(buffer[i], '\0') << i;
    const std::string& view = s;
    EXPECT_EQ(view, "new");
    SecretText copy = s;
    s.clear();
    EXPECT_TRUE(s.empty());
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(copy, "new");
    EXPECT_FALSE(copy == s);
    copy = copy.str();  // assigning its own text keeps it
    EXPECT_EQ(copy, "new");
}

}  // namespace
