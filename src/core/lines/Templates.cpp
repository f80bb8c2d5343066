/*
 * Fills message templates and formats the time prefix of log lines. Repl_Prm replaces one numbered
 * placeholder, and GetIniTxt reads a template from the settings file and replaces placeholders 1
 * to 3 in a single left-to-right scan. Both copy the text between placeholders into a separate
 * output, so an inserted value is never searched again.
 */
#include "core/lines/Templates.h"

#include "platform/settings/IniFile.h"
#include "platform/text/Unicode.h"

namespace {

std::string Placeholder(int n) { return "<#" + std::to_string(n) + "#>"; }

}  // namespace

std::string Repl_Prm(std::string_view text, std::string_view value, int n) {
    const std::string mark = Placeholder(n);
    std::string out;
    out.reserve(text.size());
    std::size_t from = 0;
    // The search resumes in text after the mark, not in out. Filling "<#1#>-<#1#>" with the value
    // "<#1#>" therefore gives "<#1#>-<#1#>".
    for (auto p = text.find(mark); p != std::string_view::npos; p = text.find(mark, from)) {
        out.append(text.substr(from, p - from));
        out.append(value);
        from = p + mark.size();
    }
    out.append(text.substr(from));
    return out;
}

std::string GetIniTxt(const std::string& programIniPath, const std::string& section, const std::string& key,
                      std::string_view p1, std::string_view p2, std::string_view p3) {
    const std::string text = ini::Read(programIniPath, section, key);
    const std::string_view values[] = {p1, p2, p3};
    std::string out;
    out.reserve(text.size());
    std::size_t from = 0;
    for (auto p = text.find("<#"); p != std::string::npos; p = text.find("<#", p + 1)) {
        // "<#1#>" .. "<#3#>" are five characters with the digit in the middle.
        if (p + 5 > text.size() || text.compare(p + 3, 2, "#>") != 0 || text[p + 2] < '1' || text[p + 2] > '3')
            continue;
        out.append(text, from, p - from);
        out.append(values[text[p + 2] - '1']);
        from = p + 5;
        // With the loop's p + 1, the next search starts just past the five characters. For
        // example, "a<#2#>b" with p2 "X" gives "aXb".
        p += 4;
    }
    out.append(text, from);
    return out;
}

std::string TimePrefix(const DateTime& time, const UserDateFormats& formats) {
    std::string text = FormatDateTime(time, formats.longTime);
    // Counts UTF-8 characters, not bytes. A 7-character time gets one leading blank, and a longer
    // one is kept whole.
    const std::size_t len = utf8::Length(text);
    if (len < 8)
        text.insert(0, 8 - len, ' ');
    return text;
}

std::string TimePrefix(const UserDateFormats& formats) { return TimePrefix(DateTime::Now(), formats); }
