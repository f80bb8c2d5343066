/*
 * Formats a date text with an Oracle date format model, as TO_CHAR does. ParseDate first splits
 * the stored text (a ten-character date, then an optional time, fraction and zone) into DateParts.
 * FormatOraDate then walks the model from left to right: at each place it matches a known element,
 * appends that element's printed form and moves past it. Elements that Oracle knows but this code
 * does not print are skipped, and they turn the whole call into error 3001. Anything unknown stops
 * the call at once with 1821.
 */
#include "platform/db/localdict/OraFunctions.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/DateTime.h"
#include "platform/text/Ascii.h"

namespace db::localdict {
namespace {

// ---- dates

struct DateParts {
    DateTime dt;
    std::string fraction;  // digits after the seconds' point
    // Holds everything after the time, from its sign on, without checks. It stays "+00:00" when
    // the text gives no zone. TZH prints its first three characters and TZM its characters 4 and
    // 5.
    std::string tz = "+00:00";
};

// The date must take exactly ten characters, so a one-digit month or day fails. A time may follow
// after blanks, then a fraction after a point, then blanks, then a zone that must start with + or
// -. Anything else after the time fails, and so does a date that DateTime calls invalid.
bool ParseDate(const std::string& s, DateParts& out) {
    int y = 0, m = 0, d = 0, hh = 0, mi = 0, ss = 0, n = 0;
    if (std::sscanf(s.c_str(), "%4d-%2d-%2d%n", &y, &m, &d, &n) < 3 || n != 10)
        return false;
    std::size_t pos = 10;
    if (pos < s.size()) {
        int n2 = 0;
        if (std::sscanf(s.c_str() + pos, " %2d:%2d:%2d%n", &hh, &mi, &ss, &n2) < 3)
            return false;
        pos += static_cast<std::size_t>(n2);
        if (pos < s.size() && s[pos] == '.') {
            ++pos;
            // Every fraction digit is kept as text, however many there are, so FF can cut or pad
            // them without rounding.
            while (pos < s.size() && std::isdigit(static_cast<unsigned char>(s[pos])))
                out.fraction += s[pos++];
        }
        while (pos < s.size() && s[pos] == ' ')
            ++pos;
        if (pos < s.size()) {
            if (s[pos] != '+' && s[pos] != '-')
                return false;
            out.tz = s.substr(pos);
        }
    }
    out.dt = DateTime::Date(y, m, d, hh, mi, ss);
    return out.dt.Valid();
}

const char* kMonths[] = {"JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
                         "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
const char* kDays[] = {"MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY", "FRIDAY", "SATURDAY", "SUNDAY"};

// Cases an upper-case name after the first two characters of the element as written. "MON" keeps
// the name all upper, "Mon" keeps only the first letter upper, and a lower first character lowers
// it all. The model is never empty, since here is taken at a valid index.
std::string Cased(std::string word, const std::string& model) {
    const bool up0 = model[0] >= 'A' && model[0] <= 'Z';
    const bool up1 = model.size() > 1 && model[1] >= 'A' && model[1] <= 'Z';
    for (std::size_t i = 0; i < word.size(); ++i)
        if (!(up0 && (up1 || i == 0)))
            word[i] = ascii::Lower(word[i]);
    return word;
}

// Zero-pads v to at least width digits. With width 1 (under FM) it prints the plain number, such
// as 7 rather than 07.
std::string Num(int v, int width) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*d", width, v);
    return buf;
}

}  // namespace

// Returns false with *modelError 0 when dateText is no date that ParseDate accepts, so a caller
// can try the text as something else. Returns false with 1821 or 3001 when the model is refused;
// out holds a result only on true.
bool FormatOraDate(const std::string& dateText, const std::string& model, std::string& out, int* modelError) {
    if (modelError)
        *modelError = 0;
    DateParts parts;
    if (!ParseDate(dateText, parts))
        return false;
    auto refuse = [&](int code) {
        if (modelError)
            *modelError = code;
        return false;
    };
    const DateTime& d = parts.dt;
    out.clear();
    bool fm = false;
    // Pads MONTH and DAY names with blanks to 9 characters, the longest name, unless FM is on.
    auto pad = [&](const std::string& name, std::size_t width) {
        return fm || name.size() >= width ? name : name + std::string(width - name.size(), ' ');
    };
    bool unprinted = false;
    const long long days = DaysFromCivil(d.year, d.month, d.day);
    const int dow = static_cast<int>(((days % 7) + 7) % 7);  // 0 = Monday (0001-01-01 was one)
    for (std::size_t i = 0; i < model.size();) {
        auto at = [&](const char* word) {
            const std::size_t n = std::char_traits<char>::length(word);
            if (model.size() - i < n)
                return false;
            for (std::size_t k = 0; k < n; ++k)
                if (ascii::Upper(model[i + k]) != word[k])
                    return false;
            return true;
        };
        const std::string here = model.substr(i, 2);
        // Oracle's elements this one does not print (some begin as a printed one does).
        static const char* const kOther[] = {"SYYYY", "SYEAR", "YEAR",  "IYYY", "IYY", "IY",  "SSSSS", "DDD",  "SCC",
                                             "A.D.",  "B.C.",  "A.M.",  "P.M.", "TZR", "TZD", "SPTH",  "THSP", "SP",
                                             "TH",    "DL",    "DS",    "TS",   "AD",  "BC",  "CC",    "WW",   "IW",
                                             "RM",    "EE",    "Y,YYY", "Q",    "W",   "J",   "X",     "E",    "I"};
        // A model Oracle does not know is refused as such even where it holds one of them.
        if (!at("YYYY") && (at("YYY") || (!at("YY") && at("Y")))) {
            // YYY and a lone Y are skipped unprinted, while YYYY and YY fall through and print.
            // YYYY is tested first so that its prefix YYY is not taken.
            unprinted = true;
            i += at("YYY") ? 3 : 1;
            continue;
        }
        // kOther is searched before the printed elements because several of them begin the same
        // way as one. For example, SSSSS would otherwise print as SS and DDD as DD.
        const auto other = std::find_if(std::begin(kOther), std::end(kOther), at);
        if (other != std::end(kOther)) {
            unprinted = true;
            i += std::char_traits<char>::length(*other);
            continue;
        }
        if (model[i] == '"') {
            const std::size_t end = model.find('"', i + 1);
            out += model.substr(i + 1, (end == std::string::npos ? model.size() : end) - i - 1);
            i = end == std::string::npos ? model.size() : end + 1;
        } else if (at("FM")) {
            // FM toggles, so a second FM turns padding back on for the elements after it.
            fm = !fm;
            i += 2;
        } else if (at("YYYY") || at("RRRR")) {
            out += Num(d.year, 4);
            i += 4;
        } else if (at("YY") || at("RR")) {
            out += Num(d.year % 100, 2);
            i += 2;
        } else if (at("MONTH")) {
            out += pad(Cased(kMonths[d.month - 1], here), 9);
            i += 5;
        } else if (at("MON")) {
            out += Cased(std::string(kMonths[d.month - 1]).substr(0, 3), here);
            i += 3;
        } else if (at("MM")) {
            out += Num(d.month, fm ? 1 : 2);
            i += 2;
        } else if (at("MI")) {
            out += Num(d.minute, fm ? 1 : 2);
            i += 2;
        } else if (at("DAY")) {
            out += pad(Cased(kDays[dow], here), 9);
            i += 3;
        } else if (at("DY")) {
            out += Cased(std::string(kDays[dow]).substr(0, 3), here);
            i += 2;
        } else if (at("DD")) {
            out += Num(d.day, fm ? 1 : 2);
            i += 2;
        } else if (at("D")) {
            // Sunday is dow 6, which gives 7 % 7 + 1 = 1; Monday is dow 0, which gives 2.
            out += std::to_string((dow + 1) % 7 + 1);  // Sunday is day 1
            i += 1;
        } else if (at("HH24")) {
            out += Num(d.hour, fm ? 1 : 2);
            i += 4;
        } else if (at("HH12") || at("HH")) {
            out += Num(d.hour % 12 == 0 ? 12 : d.hour % 12, fm ? 1 : 2);
            i += at("HH12") ? 4 : 2;
        } else if (at("SS")) {
            out += Num(d.second, fm ? 1 : 2);
            i += 2;
        } else if (at("FF")) {
            // An optional digit from 1 to 9 after FF sets how many fraction digits print, with 6
            // as the default. The stored digits are cut, or padded with zeros, to that width, so a
            // stored fraction of 5 under FF3 prints 500.
            i += 2;
            std::size_t width = 6;
            if (i < model.size() && model[i] >= '1' && model[i] <= '9')
                width = static_cast<std::size_t>(model[i++] - '0');
            std::string f = parts.fraction;
            f.resize(width, '0');
            out += f;
        } else if (at("TZH")) {
            out += parts.tz.substr(0, 3);
            i += 3;
        } else if (at("TZM")) {
            out += parts.tz.size() >= 6 ? parts.tz.substr(4, 2) : "00";
            i += 3;
        } else if (at("AM") || at("PM")) {
            out += Cased(d.hour < 12 ? "AM" : "PM", here);
            i += 2;
        } else if (at("FX")) {
            i += 2;  // exact matching: nothing to print
        } else if (std::string_view(" -/,.;:").find(model[i]) != std::string_view::npos) {
            out += model[i++];
        } else {
            // Any other character refuses the whole model at once, even when unprinted elements
            // came before it.
            return refuse(1821);
        }
    }
    // An unprinted element would leave the text incomplete, so the model is refused with 3001
    // rather than returned.
    return unprinted ? refuse(3001) : true;
}

}  // namespace db::localdict
