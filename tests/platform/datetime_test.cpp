/*
 * Tests DateTime's conversion to and from milliseconds from year 1 to year 9999, its pattern
 * formatter with field letters, AM/PM and quoted literals, and that a default-constructed value
 * reports itself invalid.
 */
#include <gtest/gtest.h>

#include "platform/DateTime.h"

TEST(DateTime, MillisecondRoundTripAcrossCalendarEdges) {
    for (const DateTime& d : {DateTime::Date(1, 1, 1), DateTime::Date(1899, 12, 30), DateTime::Date(1951, 1, 1),
                              DateTime::Date(2000, 2, 29, 23, 59, 59, 999), DateTime::Date(2024, 12, 31, 12, 0, 1),
                              DateTime::Date(9999, 12, 31)}) {
        EXPECT_EQ(DateTime::FromMsec(d.ToMsec()), d);
    }
    // 2024 is a leap year, so 28 February to 1 March spans two days: 2 × 86,400,000 ms.
    EXPECT_EQ(DateTime::Date(2024, 3, 1).ToMsec() - DateTime::Date(2024, 2, 28).ToMsec(), 2 * 86'400'000LL);
}

TEST(DateTime, FormatPatterns) {
    const DateTime t = DateTime::Date(2026, 3, 7, 14, 5, 9, 42);
    // In a pattern, text in single quotes is copied literally, and a doubled quote inside it
    // yields one quote, as the last row checks.
    struct Row {
        const char* pattern;
        const char* expected;
    } rows[] = {
        {"dd.MM.yyyy", "07.03.2026"},
        {"d/M/yy", "7/3/26"},
        {"yyyy-MM-dd HH:mm:ss", "2026-03-07 14:05:09"},
        {"h:mm AP", "2:05 PM"},
        {"ddd d MMM yyyy", "Sat 7 Mar 2026"},
        {"dddd, MMMM d", "Saturday, March 7"},
        {"HH:mm:ss.zzz", "14:05:09.042"},
        {"'at' HH 'o''clock'", "at 14 o'clock"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.pattern);
        EXPECT_EQ(FormatDateTime(t, r.pattern), r.expected);
    }
}

TEST(DateTime, DefaultIsInvalid) {
    EXPECT_FALSE(DateTime{}.Valid());
    EXPECT_TRUE(DateTime::Date(1950, 12, 31).Valid());
}
