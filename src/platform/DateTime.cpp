/*
 * Holds the calendar arithmetic behind DateTime. Dates map to a day count from 0001-01-01 through
 * DaysFromCivil, and CivilFromDays turns a count back into a date. ToMsec and FromMsec put the
 * time of day in milliseconds on top of that count. FormatDateTime renders a value through a
 * pattern whose letters are read in runs, and it derives the weekday from the same day count. Now
 * reads the system clock and gets its local fields through the sys layer.
 */
#include "platform/DateTime.h"

#include "platform/sys/Sys.h"

#include <chrono>
#include <ctime>

namespace {

constexpr std::int64_t kMsPerDay = 86'400'000;

// Month names are indexed from 0, so month 1 is index 0.
const char* const kMonthShort[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kMonthLong[] = {"January", "February", "March",     "April",   "May",      "June",
                                  "July",    "August",   "September", "October", "November", "December"};
// Index 0 is Monday, matching the remainder FormatDateTime takes of the day count.
const char* const kDayShort[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
const char* const kDayLong[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};

// Left-pads the decimal text with zeros to at least width characters and never cuts it: Pad(7, 2)
// is "07" and Pad(12345, 4) stays "12345".
std::string Pad(int v, int width) {
    std::string s = std::to_string(v);
    while (static_cast<int>(s.size()) < width)
        s.insert(s.begin(), '0');
    return s;
}

// Inverse of DaysFromCivil. CivilFromDays(0) gives 1-01-01, and CivilFromDays(-1) gives year 0,
// December 31, a date Valid rejects.
void CivilFromDays(std::int64_t days, int& y, int& m, int& d) {
    // Howard Hinnant's algorithm, shifted so that day 0 is 0001-01-01.
    std::int64_t z = days - 719162 + 719468;  // to days since 1970-01-01, then to the 0000-03-01 era base
    // Floor division: a negative z falls into the era below instead of rounding toward zero.
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t yy = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // Years here run from March to February, so January and February belong to the next calendar
    // year, hence the +1.
    y = static_cast<int>(yy + (m <= 2 ? 1 : 0));
}

}  // namespace

// Expects a month from 1 to 12. DaysFromCivil(1, 1, 1) is 0, and dates in year 0 or earlier give
// negative counts.
std::int64_t DaysFromCivil(int y, int m, int d) {
    // January and February count as months 13 and 14 of the year before, which puts the leap day
    // at the end of the shifted year.
    y -= m <= 2 ? 1 : 0;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * static_cast<unsigned>(m > 2 ? m - 3 : m + 9) + 2) / 5 + static_cast<unsigned>(d) - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468 + 719162;
}

// Checks each field's range only: any month accepts day 31, and the time fields are not looked at.
// The default value has year 0 and is therefore the invalid NULL date.
bool DateTime::Valid() const { return year >= 1 && month >= 1 && month <= 12 && day >= 1 && day <= 31; }

// Example: 0001-01-02 12:00:00 gives 86,400,000 + 43,200,000 = 129,600,000.
std::int64_t DateTime::ToMsec() const {
    return DaysFromCivil(year, month, day) * kMsPerDay +
           ((static_cast<std::int64_t>(hour) * 60 + minute) * 60 + second) * 1000 + msec;
}

DateTime DateTime::FromMsec(std::int64_t ms) {
    // Division truncates toward zero, so a negative count leaves a negative remainder. The step
    // below borrows a day to keep the time of day in 0 .. 86,399,999, so -1 becomes day -1 at
    // 23:59:59.999.
    std::int64_t days = ms / kMsPerDay;
    std::int64_t rest = ms % kMsPerDay;
    if (rest < 0) {
        rest += kMsPerDay;
        --days;
    }
    DateTime t;
    CivilFromDays(days, t.year, t.month, t.day);
    t.msec = static_cast<int>(rest % 1000);
    rest /= 1000;
    t.second = static_cast<int>(rest % 60);
    rest /= 60;
    t.minute = static_cast<int>(rest % 60);
    t.hour = static_cast<int>(rest / 60);
    return t;
}

DateTime DateTime::Date(int y, int m, int d, int hh, int mi, int ss, int ms) {
    DateTime t;
    t.year = y;
    t.month = m;
    t.day = d;
    t.hour = hh;
    t.minute = mi;
    t.second = ss;
    t.msec = ms;
    return t;
}

DateTime DateTime::Now() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t tt = std::chrono::system_clock::to_time_t(now);
    const std::tm tm = sys::LocalTime(tt);
    // The milliseconds come from the same clock reading as the seconds, so they belong to that
    // second.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    return Date(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms));
}

std::string FormatDateTime(const DateTime& v, const std::string& pattern) {
    std::string out;
    // One AP or ap anywhere in the pattern switches every h field to the 12-hour clock.
    const bool pm = v.hour >= 12;
    const bool hasAmPm = pattern.find("AP") != std::string::npos || pattern.find("ap") != std::string::npos;
    // The +7 then %7 keeps the index in 0..6 for dates before year 1, whose day counts are
    // negative.
    const int weekday =
        static_cast<int>(((DaysFromCivil(v.year, v.month, v.day) % 7) + 7) % 7);  // 0001-01-01 is a Monday
    for (std::size_t i = 0; i < pattern.size();) {
        const char c = pattern[i];
        // Outside quoted text, two apostrophes in a row give one apostrophe. Otherwise text is
        // copied up to the closing apostrophe, with '' inside it also giving one apostrophe.
        // Without a closing apostrophe, the rest of the pattern is literal.
        if (c == '\'') {
            std::size_t j = i + 1;
            if (j < pattern.size() && pattern[j] == '\'') {
                out += '\'';
                i = j + 1;
                continue;
            }
            while (j < pattern.size()) {
                if (pattern[j] == '\'') {
                    if (j + 1 < pattern.size() && pattern[j + 1] == '\'') {
                        out += '\'';
                        j += 2;
                        continue;
                    }
                    break;
                }
                out += pattern[j++];
            }
            i = j + 1;
            continue;
        }
        // n is the length of the run of one letter, and it picks the form: "d" gives 5, "dd" gives
        // 05, "ddd" gives the short day name and four or more the long one.
        std::size_t n = 1;
        while (i + n < pattern.size() && pattern[i + n] == c)
            ++n;
        switch (c) {
            case 'd':
                if (n == 1)
                    out += std::to_string(v.day);
                else if (n == 2)
                    out += Pad(v.day, 2);
                else if (n == 3)
                    out += kDayShort[weekday];
                else
                    out += kDayLong[weekday];
                break;
            // For MMM and longer, a month outside 1..12 writes nothing instead of indexing past
            // the table.
            case 'M':
                if (n == 1)
                    out += std::to_string(v.month);
                else if (n == 2)
                    out += Pad(v.month, 2);
                else if (v.month >= 1 && v.month <= 12)
                    out += (n == 3 ? kMonthShort : kMonthLong)[v.month - 1];
                break;
            case 'y':
                // Any run shorter than four gives two digits, so year 2024 prints "24" for both y
                // and yy.
                if (n >= 4)
                    out += Pad(v.year, 4);
                else
                    out += Pad(v.year % 100, 2);
                break;
            case 'h':
            case 'H': {
                int h = v.hour;
                // With an AM/PM field, h counts 1..12: hour 0 prints 12 and hour 13 prints 1. H
                // always keeps the 24-hour value.
                if (c == 'h' && hasAmPm) {
                    h %= 12;
                    if (h == 0)
                        h = 12;
                }
                out += n >= 2 ? Pad(h, 2) : std::to_string(h);
                break;
            }
            case 'm': out += n >= 2 ? Pad(v.minute, 2) : std::to_string(v.minute); break;
            case 's': out += n >= 2 ? Pad(v.second, 2) : std::to_string(v.second); break;
            // z and zz give the bare milliseconds; zzz and longer pad to three, so 45 ms is "45"
            // or "045".
            case 'z': out += n >= 3 ? Pad(v.msec, 3) : std::to_string(v.msec); break;
            case 'A':
            case 'a':
                // Only A or a directly followed by P or p is the AM/PM field. Both letters are
                // consumed here, so the i += n step below is skipped.
                if (i + 1 < pattern.size() && (pattern[i + 1] == 'P' || pattern[i + 1] == 'p')) {
                    out += c == 'A' ? (pm ? "PM" : "AM") : (pm ? "pm" : "am");
                    i += 2;
                    continue;
                }
                out.append(n, c);
                break;
            // Separators and any other unhandled character are copied with their whole run.
            default: out.append(n, c); break;
        }
        i += n;
    }
    return out;
}
