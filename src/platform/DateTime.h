// Tested by tests/platform/datetime_test.cpp
#pragma once

#include <compare>
#include <cstdint>
#include <string>

// A calendar date and time of day without time zone, as the dictionary and the
// program's own texts carry them. A default-constructed value is invalid (a NULL date).
struct DateTime {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int msec = 0;

    bool Valid() const;
    // Milliseconds since 0001-01-01 00:00:00 of the proleptic Gregorian calendar.
    std::int64_t ToMsec() const;
    static DateTime FromMsec(std::int64_t ms);
    static DateTime Date(int y, int m, int d, int hh = 0, int mi = 0, int ss = 0, int ms = 0);
    // The local time of day now.
    static DateTime Now();

    auto operator<=>(const DateTime&) const = default;
};

// Days since 0001-01-01 for a civil date.
std::int64_t DaysFromCivil(int y, int m, int d);

// Formats with a pattern in the Qt/ICU style the desktop reports its formats in:
// d dd ddd dddd M MM MMM MMMM yy yyyy h hh H HH m mm s ss z zzz AP ap, and text
// between apostrophes ('' is one apostrophe). Unknown letters pass through.
std::string FormatDateTime(const DateTime& value, const std::string& pattern);
