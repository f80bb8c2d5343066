/*
 * Q turns UTF-8 std::string into QString and S turns it back. Each row must come back byte for
 * byte. The QString size counts UTF-16 units, so the row outside the BMP needs a surrogate pair.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/util/QtText.h"

namespace {

TEST(QtText, Utf8CrossesBothWaysUnchanged) {
    const struct {
        const char* name;
        std::string text;
        int units;  // UTF-16 length on the Qt side
    } rows[] = {
        {"empty", "", 0},
        {"ascii", "SELECT 1", 8},
        {"two-byte letters", "\xC3\xA9t\xC3\xA9", 3},
        {"outside the BMP", "a\xF0\x9F\x98\x80z", 4},
        {"embedded NUL kept", std::string("a\0b", 3), 3},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QString q = Q(row.text);
        EXPECT_EQ(q.size(), row.units);
        EXPECT_EQ(S(q), row.text);
    }
}

}  // namespace
