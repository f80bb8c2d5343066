#include "platform/db/localdict/OraFunctions.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

#include "platform/DateTime.h"
#include "platform/text/Unicode.h"

namespace db::localdict {
namespace {

// ---- UTF-8

std::u32string Decode(const std::string& s) { return utf8::ToCodePoints(s); }
std::string Encode(const std::u32string& s) { return utf8::FromCodePoints(s); }
std::string MapCase(const std::string& s, bool upper) { return upper ? utf8::Upper(s) : utf8::Lower(s); }

// ---- helpers on sqlite values

bool IsNull(sqlite3_value* v) { return sqlite3_value_type(v) == SQLITE_NULL; }

std::string Text(sqlite3_value* v) {
    const unsigned char* t = sqlite3_value_text(v);
    return t ? std::string(reinterpret_cast<const char*>(t), static_cast<std::size_t>(sqlite3_value_bytes(v)))
             : std::string();
}

bool Numeric(sqlite3_value* v) {
    const int t = sqlite3_value_type(v);
    return t == SQLITE_INTEGER || t == SQLITE_FLOAT;
}

bool ParseNumber(const std::string& s, double& out) {
    std::size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1])))
        --e;
    if (b == e)
        return false;
    const std::string t = s.substr(b, e - b);
    char* end = nullptr;
    out = std::strtod(t.c_str(), &end);
    return end && *end == '\0' && t.find_first_of("xXnN") == std::string::npos;
}

// Oracle compares a number with a text by the text's numeric value.
int Compare(sqlite3_value* a, sqlite3_value* b) {
    double x = 0, y = 0;
    if ((Numeric(a) || Numeric(b)) && (Numeric(a) || ParseNumber(Text(a), x)) &&
        (Numeric(b) || ParseNumber(Text(b), y))) {
        if (Numeric(a))
            x = sqlite3_value_double(a);
        if (Numeric(b))
            y = sqlite3_value_double(b);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    return Text(a).compare(Text(b));
}

void ResultText(sqlite3_context* ctx, const std::string& s) {
    if (s.empty())
        sqlite3_result_null(ctx);  // Oracle has no empty text
    else
        sqlite3_result_text(ctx, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

void Fail(sqlite3_context* ctx, const std::string& message) {
    sqlite3_result_error(ctx, message.c_str(), static_cast<int>(message.size()));
}

// ---- dates

struct DateParts {
    DateTime dt;
    std::string fraction;  // digits after the seconds' point
    std::string tz = "+00:00";
};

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

const char* kMonths[] = {"JANUARY", "FEBRUARY", "MARCH", "APRIL", "MAY", "JUNE", "JULY",
                         "AUGUST", "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
const char* kDays[] = {"MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY", "FRIDAY", "SATURDAY", "SUNDAY"};

std::string Cased(std::string word, const std::string& model) {
    const bool up0 = std::isupper(static_cast<unsigned char>(model[0]));
    const bool up1 = model.size() > 1 && std::isupper(static_cast<unsigned char>(model[1]));
    for (std::size_t i = 0; i < word.size(); ++i)
        if (!(up0 && (up1 || i == 0)))
            word[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(word[i])));
    return word;
}

std::string Num(int v, int width) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*d", width, v);
    return buf;
}

// ---- number format models (the common subset: 9 0 . , FM)

std::string FormatNumberModel(double v, std::string model) {
    bool fm = false;
    if (model.size() >= 2 && (model.compare(0, 2, "FM") == 0 || model.compare(0, 2, "fm") == 0)) {
        fm = true;
        model.erase(0, 2);
    }
    const std::size_t point = model.find_first_of(".dD");
    const int decimals = point == std::string::npos ? 0 : static_cast<int>(model.size() - point - 1);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, std::fabs(v));
    std::string digits = buf;
    std::string intPart = digits.substr(0, digits.find('.'));
    std::string frac = decimals ? digits.substr(digits.find('.') + 1) : std::string();
    const std::string intModel = model.substr(0, point == std::string::npos ? model.size() : point);
    int intSlots = 0;
    for (char c : intModel)
        if (c == '9' || c == '0')
            ++intSlots;
    if (intPart == "0" && intModel.find('0') == std::string::npos)
        intPart.clear();
    if (static_cast<int>(intPart.size()) > intSlots)
        return std::string(model.size() + 1, '#');
    std::string out;
    int pending = static_cast<int>(intPart.size());
    bool started = false;
    int slot = intSlots;
    for (char c : intModel) {
        if (c == '9' || c == '0') {
            if (slot <= pending) {
                out += intPart[intPart.size() - static_cast<std::size_t>(slot)];
                started = true;
            } else if (c == '0' || started) {
                out += '0';
                started = true;
            } else {
                out += ' ';
            }
            --slot;
        } else if (c == ',') {
            out += started ? ',' : ' ';
        }
    }
    if (decimals)
        out += '.' + frac;
    std::size_t firstDigit = out.find_first_not_of(' ');
    if (firstDigit == std::string::npos)
        firstDigit = out.size();
    out = out.substr(0, firstDigit) + (v < 0 ? '-' : ' ') + out.substr(firstDigit);
    if (fm) {
        out.erase(0, out.find_first_not_of(' '));
    }
    return out;
}

// ---- like

bool LikeMatch(const std::u32string& v, const std::u32string& p, char32_t esc) {
    std::size_t vi = 0, pi = 0, starP = std::u32string::npos, starV = 0;
    while (vi < v.size()) {
        if (pi < p.size()) {
            char32_t pc = p[pi];
            if (esc && pc == esc && pi + 1 < p.size()) {
                if (p[pi + 1] == v[vi]) {
                    pi += 2;
                    ++vi;
                    continue;
                }
            } else if (pc == U'%') {
                starP = pi++;
                starV = vi;
                continue;
            } else if (pc == U'_' || pc == v[vi]) {
                ++pi;
                ++vi;
                continue;
            }
        }
        if (starP == std::u32string::npos)
            return false;
        pi = starP + 1;
        vi = ++starV;
    }
    while (pi < p.size() && p[pi] == U'%')
        ++pi;
    return pi == p.size();
}

}  // namespace

std::string FormatOraNumber(double value) {
    if (std::isnan(value) || std::isinf(value))
        return value > 0 ? "~" : value < 0 ? "-~" : "NaN";
    if (value == std::floor(value) && std::fabs(value) < 1e15) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(value));
        return buf;
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", value);
    std::string s = buf;
    if (s.compare(0, 2, "0.") == 0)
        s.erase(0, 1);
    else if (s.compare(0, 3, "-0.") == 0)
        s.erase(1, 1);
    return s;
}

bool FormatOraDate(const std::string& dateText, const std::string& model, std::string& out) {
    DateParts parts;
    if (!ParseDate(dateText, parts))
        return false;
    const DateTime& d = parts.dt;
    out.clear();
    bool fm = false;
    auto pad = [&](const std::string& name, std::size_t width) {
        return fm || name.size() >= width ? name : name + std::string(width - name.size(), ' ');
    };
    const long long days = DaysFromCivil(d.year, d.month, d.day);
    const int dow = static_cast<int>(((days % 7) + 7) % 7);  // 0 = Monday (0001-01-01 was one)
    for (std::size_t i = 0; i < model.size();) {
        auto at = [&](const char* word) {
            const std::size_t n = std::char_traits<char>::length(word);
            if (model.size() - i < n)
                return false;
            for (std::size_t k = 0; k < n; ++k)
                if (std::toupper(static_cast<unsigned char>(model[i + k])) != word[k])
                    return false;
            return true;
        };
        const std::string here = model.substr(i, 2);
        if (model[i] == '"') {
            const std::size_t end = model.find('"', i + 1);
            out += model.substr(i + 1, (end == std::string::npos ? model.size() : end) - i - 1);
            i = end == std::string::npos ? model.size() : end + 1;
        } else if (at("FM")) {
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
        } else {
            out += model[i++];
        }
    }
    return true;
}

bool OraLike(const std::string& value, const std::string& pattern, char32_t escape) {
    return LikeMatch(Decode(value), Decode(pattern), escape);
}

// ---- registration

struct FunctionSet::Impl {
    std::map<std::string, pcre2_code*> regex;
    pcre2_match_context* matchContext = nullptr;
    ~Impl() {
        for (auto& [key, code] : regex)
            pcre2_code_free(code);
        pcre2_match_context_free(matchContext);
    }
};

namespace {

void FnSysdate(sqlite3_context* ctx, int, sqlite3_value**) {
    const DateTime now = DateTime::Now();
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", now.year, now.month, now.day, now.hour,
                  now.minute, now.second);
    ResultText(ctx, buf);
}

void FnConcat(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    std::string out;
    for (int i = 0; i < argc; ++i) {
        if (IsNull(argv[i]))
            continue;
        if (sqlite3_value_type(argv[i]) == SQLITE_FLOAT)
            out += FormatOraNumber(sqlite3_value_double(argv[i]));
        else
            out += Text(argv[i]);
    }
    ResultText(ctx, out);
}

void FnDecode(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (argc < 3) {
        Fail(ctx, "ORA-00938: not enough arguments for function");
        return;
    }
    for (int i = 1; i + 1 < argc; i += 2) {
        const bool match = IsNull(argv[0]) || IsNull(argv[i]) ? IsNull(argv[0]) && IsNull(argv[i])
                                                               : Compare(argv[0], argv[i]) == 0;
        if (match) {
            sqlite3_result_value(ctx, argv[i + 1]);
            return;
        }
    }
    if (argc % 2 == 0)
        sqlite3_result_value(ctx, argv[argc - 1]);
    else
        sqlite3_result_null(ctx);
}

void FnNvl(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3_result_value(ctx, IsNull(argv[0]) ? argv[1] : argv[0]);
}

void FnNvl2(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3_result_value(ctx, IsNull(argv[0]) ? argv[2] : argv[1]);
}

void FnToChar(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (IsNull(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    const std::string model = argc > 1 && !IsNull(argv[1]) ? Text(argv[1]) : std::string();
    if (Numeric(argv[0])) {
        const double v = sqlite3_value_double(argv[0]);
        ResultText(ctx, model.empty() ? FormatOraNumber(v) : FormatNumberModel(v, model));
        return;
    }
    const std::string text = Text(argv[0]);
    std::string out;
    if (FormatOraDate(text, model.empty() ? "DD-MON-RR" : model, out)) {
        ResultText(ctx, out);
        return;
    }
    double v = 0;
    if (!model.empty() && ParseNumber(text, v)) {
        ResultText(ctx, FormatNumberModel(v, model));
        return;
    }
    ResultText(ctx, text);  // texts and intervals print as they are
}

void FnInstr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    for (int i = 0; i < argc; ++i)
        if (IsNull(argv[i])) {
            sqlite3_result_null(ctx);
            return;
        }
    const std::u32string s = Decode(Text(argv[0])), sub = Decode(Text(argv[1]));
    const long long pos = argc > 2 ? sqlite3_value_int64(argv[2]) : 1;
    const long long occ = argc > 3 ? sqlite3_value_int64(argv[3]) : 1;
    if (occ <= 0) {
        Fail(ctx, "ORA-01428: argument '" + std::to_string(occ) + "' is out of range");
        return;
    }
    const long long n = static_cast<long long>(s.size()), m = static_cast<long long>(sub.size());
    long long found = 0;
    if (pos > 0) {
        for (long long i = pos - 1; i + m <= n; ++i)
            if (s.compare(static_cast<std::size_t>(i), static_cast<std::size_t>(m), sub) == 0 && ++found == occ) {
                sqlite3_result_int64(ctx, i + 1);
                return;
            }
    } else if (pos < 0) {
        for (long long i = std::min(n + pos, n - m); i >= 0; --i)
            if (s.compare(static_cast<std::size_t>(i), static_cast<std::size_t>(m), sub) == 0 && ++found == occ) {
                sqlite3_result_int64(ctx, i + 1);
                return;
            }
    }
    sqlite3_result_int64(ctx, 0);
}

// A position or length argument as a whole number; values beyond any text are clamped
// (converting them unclamped is undefined).
long long WholeArg(sqlite3_value* v) {
    constexpr double kLimit = 1e15;
    return static_cast<long long>(std::trunc(std::clamp(sqlite3_value_double(v), -kLimit, kLimit)));
}

void FnSubstr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    for (int i = 0; i < argc; ++i)
        if (IsNull(argv[i])) {
            sqlite3_result_null(ctx);
            return;
        }
    const std::u32string s = Decode(Text(argv[0]));
    const long long n = static_cast<long long>(s.size());
    long long pos = WholeArg(argv[1]);
    if (pos == 0)
        pos = 1;
    long long start = pos > 0 ? pos - 1 : n + pos;
    if (start < 0 || start >= n) {
        sqlite3_result_null(ctx);
        return;
    }
    long long len = n - start;
    if (argc > 2) {
        const long long want = WholeArg(argv[2]);
        if (want < 1) {
            sqlite3_result_null(ctx);
            return;
        }
        len = std::min(len, want);
    }
    ResultText(ctx, Encode(s.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(len))));
}

void FnCase(sqlite3_context* ctx, sqlite3_value** argv, bool upper) {
    if (IsNull(argv[0]))
        sqlite3_result_null(ctx);
    else
        ResultText(ctx, MapCase(Text(argv[0]), upper));
}
void FnUpper(sqlite3_context* ctx, int, sqlite3_value** argv) { FnCase(ctx, argv, true); }
void FnLower(sqlite3_context* ctx, int, sqlite3_value** argv) { FnCase(ctx, argv, false); }

void FnLike(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // SQLite calls like(pattern, value[, escape]).
    for (int i = 0; i < argc; ++i)
        if (IsNull(argv[i])) {
            sqlite3_result_null(ctx);
            return;
        }
    char32_t esc = 0;
    if (argc > 2) {
        const std::u32string e = Decode(Text(argv[2]));
        if (e.size() != 1) {
            Fail(ctx, "ORA-01425: escape character must be character string of length 1");
            return;
        }
        esc = e[0];
        const std::u32string p = Decode(Text(argv[0]));
        for (std::size_t i = 0; i < p.size(); ++i)
            if (p[i] == esc) {
                if (i + 1 >= p.size() || (p[i + 1] != U'%' && p[i + 1] != U'_' && p[i + 1] != esc)) {
                    Fail(ctx, "ORA-01424: missing or illegal character following the escape character");
                    return;
                }
                ++i;
            }
    }
    sqlite3_result_int(ctx, OraLike(Text(argv[1]), Text(argv[0]), esc) ? 1 : 0);
}

void FnRegexpLike(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    auto* impl = static_cast<FunctionSet::Impl*>(sqlite3_user_data(ctx));
    if (IsNull(argv[0]) || IsNull(argv[1])) {
        sqlite3_result_null(ctx);
        return;
    }
    uint32_t options = PCRE2_UTF | PCRE2_MATCH_INVALID_UTF;
    const std::string flags = argc > 2 && !IsNull(argv[2]) ? Text(argv[2]) : std::string();
    for (char f : flags) {
        switch (f) {
        case 'i': options |= PCRE2_CASELESS; break;
        case 'c': options &= ~PCRE2_CASELESS; break;
        case 'n': options |= PCRE2_DOTALL; break;
        case 'm': options |= PCRE2_MULTILINE; break;
        case 'x': options |= PCRE2_EXTENDED; break;
        default: Fail(ctx, "ORA-01760: illegal argument for function"); return;
        }
    }
    const std::string pattern = Text(argv[1]);
    const std::string key = std::to_string(options) + ":" + pattern;
    pcre2_code* code = nullptr;
    if (auto it = impl->regex.find(key); it != impl->regex.end()) {
        code = it->second;
    } else {
        int err = 0;
        PCRE2_SIZE offset = 0;
        code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), options, &err, &offset,
                             nullptr);
        if (!code) {
            PCRE2_UCHAR msg[256];
            pcre2_get_error_message(err, msg, sizeof msg);
            Fail(ctx, std::string("ORA-12725: ") + reinterpret_cast<const char*>(msg) + " in regular expression");
            return;
        }
        if (impl->regex.size() > 256) {
            for (auto& [k, c] : impl->regex)
                pcre2_code_free(c);
            impl->regex.clear();
        }
        impl->regex[key] = code;
    }
    const std::string subject = Text(argv[0]);
    pcre2_match_data* md = pcre2_match_data_create_from_pattern(code, nullptr);
    const int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), 0, 0, md,
                               impl->matchContext);
    pcre2_match_data_free(md);
    if (rc < 0 && rc != PCRE2_ERROR_NOMATCH) {
        Fail(ctx, "ORA-12733: regular expression too long");
        return;
    }
    sqlite3_result_int(ctx, rc >= 0 ? 1 : 0);
}

void FnExtreme(sqlite3_context* ctx, int argc, sqlite3_value** argv, int sign) {
    int best = 0;
    for (int i = 0; i < argc; ++i) {
        if (IsNull(argv[i])) {
            sqlite3_result_null(ctx);
            return;
        }
        if (i && Compare(argv[i], argv[best]) * sign > 0)
            best = i;
    }
    sqlite3_result_value(ctx, argv[best]);
}
void FnLeast(sqlite3_context* ctx, int argc, sqlite3_value** argv) { FnExtreme(ctx, argc, argv, -1); }
void FnGreatest(sqlite3_context* ctx, int argc, sqlite3_value** argv) { FnExtreme(ctx, argc, argv, 1); }

void FnTrim(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (IsNull(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    std::string s = Text(argv[0]);
    const std::size_t b = s.find_first_not_of(' ');
    ResultText(ctx, b == std::string::npos ? std::string() : s.substr(b, s.find_last_not_of(' ') - b + 1));
}

void FnReplace(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (IsNull(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    std::string s = Text(argv[0]);
    const std::string from = Text(argv[1]);
    const std::string to = argc > 2 ? Text(argv[2]) : std::string();
    if (!from.empty())
        for (std::size_t p = 0; (p = s.find(from, p)) != std::string::npos; p += to.size())
            s.replace(p, from.size(), to);
    ResultText(ctx, s);
}

void FnToNumber(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (IsNull(argv[0]) || Numeric(argv[0])) {
        sqlite3_result_value(ctx, argv[0]);
        return;
    }
    double v = 0;
    if (!ParseNumber(Text(argv[0]), v)) {
        Fail(ctx, "ORA-01722: invalid number");
        return;
    }
    if (v == std::floor(v) && std::fabs(v) < 9e15)
        sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(v));
    else
        sqlite3_result_double(ctx, v);
}

}  // namespace

FunctionSet::FunctionSet() : impl_(std::make_unique<Impl>()) {
    impl_->matchContext = pcre2_match_context_create(nullptr);
    pcre2_set_match_limit(impl_->matchContext, 5'000'000);  // bounded work on typed patterns
}

FunctionSet::~FunctionSet() = default;

void FunctionSet::Register(sqlite3* db) {
    struct Fn {
        const char* name;
        int argc;
        void (*fn)(sqlite3_context*, int, sqlite3_value**);
        bool deterministic;
    };
    static const Fn kFns[] = {
        {"LD_SYSDATE", 0, FnSysdate, false}, {"LD_CONCAT", -1, FnConcat, true},
        {"DECODE", -1, FnDecode, true},      {"NVL", 2, FnNvl, true},
        {"NVL2", 3, FnNvl2, true},           {"TO_CHAR", 1, FnToChar, true},
        {"TO_CHAR", 2, FnToChar, true},      {"INSTR", 2, FnInstr, true},
        {"INSTR", 3, FnInstr, true},         {"INSTR", 4, FnInstr, true},
        {"SUBSTR", 2, FnSubstr, true},       {"SUBSTR", 3, FnSubstr, true},
        {"UPPER", 1, FnUpper, true},         {"LOWER", 1, FnLower, true},
        {"LIKE", 2, FnLike, true},           {"LIKE", 3, FnLike, true},
        {"REGEXP_LIKE", 2, FnRegexpLike, true}, {"REGEXP_LIKE", 3, FnRegexpLike, true},
        {"LEAST", -1, FnLeast, true},        {"GREATEST", -1, FnGreatest, true},
        {"TRIM", 1, FnTrim, true},           {"REPLACE", 2, FnReplace, true},
        {"REPLACE", 3, FnReplace, true},     {"TO_NUMBER", 1, FnToNumber, true},
    };
    for (const Fn& f : kFns)
        sqlite3_create_function_v2(db, f.name, f.argc, SQLITE_UTF8 | (f.deterministic ? SQLITE_DETERMINISTIC : 0),
                                   impl_.get(), f.fn, nullptr, nullptr, nullptr);
}

}  // namespace db::localdict
