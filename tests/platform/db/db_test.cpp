/*
 * Tests how db::Field turns a non-null text value into numbers: AsInteger rounds and clamps to the
 * int range, AsFloat parses the text, and both give 0 for text that is no finite double, as they
 * do for a default-constructed Value.
 */
#include <gtest/gtest.h>

#include <climits>

#include "platform/db/Db.h"

TEST(DbField, NumbersFromTextAreParsedChecked) {
    const struct {
        const char* name;
        const char* text;
        int asInteger;
        double asFloat;
    } rows[] = {
        {"whole", "42", 42, 42},
        {"blanks around", " 7 ", 7, 7},
        {"rounded", "12.6", 13, 12.6},
        {"negative rounded", "-2.5", -3, -2.5},
        {"17 digits clamp", "31864501427630611", INT_MAX, 31864501427630611.0},
        {"below int", "-1e12", INT_MIN, -1e12},
        {"nan is no number", "nan", 0, 0},
        {"inf is no number", "-inf", 0, 0},
        {"too large for a double", "1e400", 0, 0},
        {"text", "abc", 0, 0},
        {"empty", "", 0, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        db::Value v;
        v.isNull = false;
        v.text = r.text;
        const db::Field f(&v);
        // 12.6 gives 13 and -2.5 gives -3, so halves round away from zero; a 17-digit value clamps
        // to INT_MAX and -1e12 to INT_MIN instead of wrapping.
        EXPECT_EQ(f.AsInteger(), r.asInteger);
        EXPECT_DOUBLE_EQ(f.AsFloat(), r.asFloat);
    }
    const db::Value null;
    EXPECT_EQ(db::Field(&null).AsInteger(), 0);
}
