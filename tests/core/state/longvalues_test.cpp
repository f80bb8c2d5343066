/*
 * Tests LongValues, a list of strings whose Add returns the position of a value, appending it only
 * when that exact text is not yet held. The list also works as a std::vector<std::string> for
 * clear, empty, size, indexing, comparison and whole-list assignment, and Add must still find
 * values after the list is emptied or replaced.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/state/LongValues.h"

namespace {

TEST(LongValues, EachValueIsHeldOnceAtItsFirstPosition) {
    LongValues list;
    const struct {
        const char* value;
        std::size_t position;
    } rows[] = {
        {"/a/very/long/folder/", 0},
        {"a-long-file-name.sql", 1},
        {"/a/very/long/folder/", 0},
        {"/a/very/long/folder", 2},
        {"", 3},
        {"a-long-file-name.sql", 1},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.value);
        // Matching is on exact text, so the folder without its trailing slash gets position 2 and
        // the empty string gets position 3.
        EXPECT_EQ(list.Add(r.value), r.position);
    }
    EXPECT_EQ(list,
              (std::vector<std::string>{"/a/very/long/folder/", "a-long-file-name.sql", "/a/very/long/folder", ""}));

    // Emptied (a new search), the positions start again; a list given whole finds its values.
    list.clear();
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.Add("a-long-file-name.sql"), 0u);
    list = {"x", "y"};
    EXPECT_EQ(list.Add("y"), 1u);
    EXPECT_EQ(list.Add("a-long-file-name.sql"), 2u);
    EXPECT_EQ(list.size(), 3u);
}

TEST(LongValues, ManyValuesKeepTheirPositions) {
    LongValues list;
    for (std::size_t i = 0; i < 50000; ++i)
        ASSERT_EQ(list.Add("/folder/" + std::string(80, 'n') + std::to_string(i) + ".sql"), i);
    for (std::size_t i = 0; i < 50000; i += 7)
        ASSERT_EQ(list.Add("/folder/" + std::string(80, 'n') + std::to_string(i) + ".sql"), i);
    const std::vector<std::string>& plain = list;
    EXPECT_EQ(plain.size(), 50000u);
    EXPECT_EQ(plain[49999], list[49999]);
}

}  // namespace
