/*
 * Table-driven tests of the TextUtil helpers: SQL quoting, integer defaults with clamping, Y/N
 * flags, path joining, byte-table conversion, trimming of repeated edge characters, cleaning of
 * name lists, and formatting of elapsed time and dates with user formats. Each helper gets plain
 * values and its result is compared exactly, so any change to spacing, case, padding or quoting
 * fails here.
 */
#include <gtest/gtest.h>

#include "core/util/TextUtil.h"

TEST(TextUtil, SqlQuoteDoublesApostrophes) {
    EXPECT_EQ(SqlQuote(""), "''");
    EXPECT_EQ(SqlQuote("O'Brien"), "'O''Brien'");
    EXPECT_EQ(SqlQuote("x' OR 1=1 --"), "'x'' OR 1=1 --'");
    // SqlEscape doubles each apostrophe but adds none of the enclosing quotes that SqlQuote wraps
    // around its result.
    EXPECT_EQ(SqlEscape("''"), "''''");
}

TEST(TextUtil, NVL1) {
    struct Row {
        const char* value;
        const char* expected;
    } rows[] = {
        {"", "1"},
        {"   ", "1"},
        {"  7  ", "7"},
        {"99999999999", "2147483647"},
        {"3000000000", "2147483647"},
        {"1000000000", "1000000000"},
        {"-99999999999", "-2147483648"},
        {"000000000000000000007", "000000000000000000007"},  // a whole number in range passes unchanged
        {"abc", "abc"},
        {"12a", "12a"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.value);
        // From the rows, NVL1 returns the default for blank text and trims a whole number,
        // clamping it to the 32-bit int range. Any other text comes back unchanged. The
        // zero-padded row shows that an in-range number keeps its digits as written.
        EXPECT_EQ(NVL1(r.value, "1"), r.expected);
    }
}

TEST(TextUtil, StrToIntDef) {
    EXPECT_EQ(StrToIntDef(" 42 ", 0), 42);
    EXPECT_EQ(StrToIntDef("-5", 0), -5);
    EXPECT_EQ(StrToIntDef("", 9), 9);
    EXPECT_EQ(StrToIntDef("4x", 9), 9);
    EXPECT_EQ(StrToIntDef("+", 9), 9);
    // A value too large for an int is clamped to the int maximum rather than rejected. Text with
    // trailing letters, or a lone sign, falls back to the default.
    EXPECT_EQ(StrToIntDef("99999999999999999999999", 0), 2147483647);
}

TEST(TextUtil, YesNo) {
    EXPECT_EQ(BtoYN(true), "Y");
    EXPECT_EQ(BtoYN(false), "N");
    // Only the exact single letter Y reads as true. Lower case, spaces, extra letters and other
    // truthy spellings all read as false.
    for (const char* no : {"", "y", "Yes", "1", " Y", "YY"})
        EXPECT_FALSE(YNtoB(no)) << no;
    EXPECT_TRUE(YNtoB("Y"));
}

TEST(TextUtil, AddSlsh) {
    EXPECT_EQ(AddSlsh("  /data/src  "), "/data/src/");
    EXPECT_EQ(AddSlsh("  /data/src/  "), "/data/src/");
    // A trailing backslash is not taken as a separator, so a slash is still appended after it.
    // Blank input gives a lone slash.
    EXPECT_EQ(AddSlsh("C:\\data\\"), "C:\\data/");
    EXPECT_EQ(AddSlsh(""), "/");
    EXPECT_EQ(AddSlsh("   "), "/");
}

TEST(TextUtil, AddPth) {
    EXPECT_EQ(AddPth("\\file.sql", "/data/src"), "/data/src/file.sql");
    EXPECT_EQ(AddPth("\\file.sql", "/data/src/"), "/data/src/file.sql");
    // A leading backslash marks a path relative to the base. Both parts are trimmed, the backslash
    // is dropped and the rest is joined with exactly one slash, whether or not the base already
    // ends in one.
    EXPECT_EQ(AddPth(" \\LPrj/1/LSTBL1.CDX ", " /opt/lorvane/ "), "/opt/lorvane/LPrj/1/LSTBL1.CDX");
    EXPECT_EQ(AddPth(" /abs/file.sql ", "/ignored"), "/abs/file.sql");
    // A path starting with a slash comes back trimmed, and a name without a leading backslash
    // comes back as is; both ignore the base. Empty input stays empty, and a blank base gives a
    // path from the root.
    EXPECT_EQ(AddPth("name.sql", "/ignored"), "name.sql");
    EXPECT_EQ(AddPth("", "/base"), "");
    EXPECT_EQ(AddPth("\\x", "  "), "/x");
}

TEST(TextUtil, ConvertChrTables) {
    std::string all;
    for (int i = 0; i < 256; ++i)
        all += static_cast<char>(i);
    // For one table, converts a string holding all 256 byte values in place. Each byte listed in
    // changes must become its target, and every other byte must keep its own value.
    auto expectChanged = [&](const ByteTable& t, std::initializer_list<std::pair<int, int>> changes) {
        std::string s = all;
        ConvertChr(s, t);
        for (int i = 0; i < 256; ++i) {
            int expected = i;
            for (auto [from, to] : changes)
                if (from == i)
                    expected = to;
            EXPECT_EQ(static_cast<unsigned char>(s[static_cast<std::size_t>(i)]), expected) << "byte " << i;
        }
    };
    std::initializer_list<std::pair<int, int>> lf = {
        {0, 10},  {1, 10},  {2, 10},  {3, 10},  {4, 10},  {5, 10},  {6, 10},  {7, 10},  {8, 10},  {9, 10},  {11, 10},
        {12, 10}, {13, 10}, {14, 10}, {15, 10}, {16, 10}, {17, 10}, {18, 10}, {19, 10}, {20, 10}, {21, 10}, {22, 10},
        {23, 10}, {24, 10}, {25, 10}, {26, 10}, {27, 10}, {28, 10}, {29, 10}, {30, 10}, {31, 10}, {127, 10}};
    expectChanged(CtlToLfTable, lf);
    std::initializer_list<std::pair<int, int>> blank = {
        {0, 32},  {1, 32},  {2, 32},  {3, 32},  {4, 32},  {5, 32},  {6, 32},  {7, 32},   {8, 32},  {11, 32}, {12, 32},
        {14, 32}, {15, 32}, {16, 32}, {17, 32}, {18, 32}, {19, 32}, {20, 32}, {21, 32},  {22, 32}, {23, 32}, {24, 32},
        {25, 32}, {26, 32}, {27, 32}, {28, 32}, {29, 32}, {30, 32}, {31, 32}, {127, 32}, {255, 32}};
    expectChanged(CtlToBlankTable, blank);
    // Bytes missing from a list, such as 10 in both control-character lists, must pass through
    // unchanged.
    expectChanged(NulToBlankTable, {{0, 32}, {127, 32}, {255, 32}});
    std::string empty;
    ConvertChr(empty, CtlToLfTable);
    // An empty string must stay empty, so the conversion cannot assume the text has at least one
    // byte.
    EXPECT_TRUE(empty.empty());
}

TEST(TextUtil, DelRSimb) {
    EXPECT_EQ(DelRSimb("%%ab%c%%", "%"), "ab%c");
    EXPECT_EQ(DelRSimb("%%%", "%"), "");
    // DelRSimb strips runs of the symbol from both ends and keeps inner ones, while DelBSimb
    // strips only the front and DelESimb only the end. With the two-character argument here,
    // nothing is removed.
    EXPECT_EQ(DelRSimb("%%ab%%", "%%"), "%%ab%%");
    EXPECT_EQ(DelBSimb("**x*", "*"), "x*");
    EXPECT_EQ(DelESimb("**x*", "*"), "**x");
    EXPECT_EQ(DelRSimb("", "'"), "");
}

TEST(TextUtil, LichidDinLista) {
    struct Row {
        const char* name;
        const char* list;
        const char* excluded;
        bool quote;
        const char* expected;
    } rows[] = {
        {"typed list", " sys, 'Mixed' ,,system ,''", "", true, "'SYS','Mixed','SYSTEM'"},
        {"duplicates stay", "a,'b',a", "", true, "'A','b','A'"},
        {"excluded", "a,b", "B", false, "A"},
        {"only separators", " , ,,'' ,, ", "", true, ""},
        {"empty", "", "", true, ""},
        {"apostrophe inside", "o'brien", "", true, "'O''BRIEN'"},
        {"injection attempt", "'x' OR 1=1 --", "", true, "'x'' OR 1=1 --'"},
        {"ten commas", "a,,,,,,,,,,b", "", true, "'A','B'"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // From the rows, items are split on commas and trimmed, and empty or '' items are dropped.
        // Unquoted items are uppercased, an item opening with an apostrophe keeps its case,
        // excluded names are removed and duplicates stay. When quote is set, each item is wrapped
        // in apostrophes with inner ones doubled.
        EXPECT_EQ(LichidDinLista(r.list, r.excluded, r.quote), r.expected);
    }
}

TEST(TextUtil, FrmTmS) {
    const DateTime start = DateTime::Date(2026, 1, 1, 10, 0, 0, 100);
    const struct {
        const char* name;
        const char* longTime;
        DateTime later;
        const char* expected;
    } rows[] = {
        {"same second", "h:mm:ss AP", DateTime::Date(2026, 1, 1, 10, 0, 0, 900), "0:00:00"},
        {"unpadded hours", "h:mm:ss AP", DateTime::Date(2026, 1, 1, 10, 1, 5), "0:01:05"},
        {"padded hours", "HH:mm:ss", DateTime::Date(2026, 1, 1, 10, 1, 5), "00:01:05"},
        {"other separator, colons all the same", "H.mm.ss", DateTime::Date(2026, 1, 1, 10, 1, 5), "0:01:05"},
        {"unpadded fields", "H:m:s", DateTime::Date(2026, 1, 1, 10, 1, 5), "0:1:5"},
        {"quoted letters are no fields", "H:mm:ss 'hh'", DateTime::Date(2026, 1, 1, 10, 1, 5), "0:01:05"},
        {"past a day", "HH:mm:ss", DateTime::Date(2026, 1, 2, 11, 0, 0), "25:00:00"},
        {"negative", "HH:mm:ss", DateTime::Date(2026, 1, 1, 9, 0, 0), "00:00:00"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // FrmTmS shows the span from start to later as hours, minutes and seconds. It follows only
        // the padding of the h/H, m and s fields in the long time format: separators become
        // colons, quoted letters and AM/PM are ignored, hours run past 24 and a negative span
        // shows as zero. Example: 10:00:00.100 to 10:01:05 gives 0:01:05, while .100 to .900
        // within one second gives zero, and one day plus one hour gives 25:00:00.
        EXPECT_EQ(FrmTmS(r.later, start, UserDateFormats{"dd.MM.yyyy", r.longTime}), r.expected);
    }
}

TEST(TextUtil, DtStrOS) {
    const UserDateFormats f{"dd.MM.yyyy", "HH:mm:ss"};
    // Under mode "90", a time up to the cutoff shown by the first two rows gives an empty string
    // and a later time gives the date alone. Mode "00" gives the date and the long time, and "01"
    // or an empty mode gives the date only. A default DateTime gives an empty string, and the last
    // row shows that both user formats are applied.
    EXPECT_EQ(DtStrOS("90", DateTime::Date(1950, 12, 31, 23, 59, 59), f), "");
    EXPECT_EQ(DtStrOS("90", DateTime::Date(1951, 1, 1), f), "01.01.1951");
    EXPECT_EQ(DtStrOS("00", DateTime::Date(1950, 12, 31, 23, 59, 59), f), "31.12.1950 23:59:59");
    EXPECT_EQ(DtStrOS("01", DateTime::Date(2026, 5, 4, 8, 9, 10), f), "04.05.2026");
    EXPECT_EQ(DtStrOS("", DateTime::Date(2026, 5, 4, 8, 9, 10), f), "04.05.2026");
    EXPECT_EQ(DtStrOS("00", DateTime{}, f), "");
    EXPECT_EQ(DtStrOS("00", DateTime::Date(2026, 5, 4, 8, 9, 10), {"M/d/yy", "h:mm:ss AP"}), "5/4/26 8:09:10 AM");
}
