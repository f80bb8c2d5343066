/*
 * Builds the separator lines and labelled value lines that every APEX report is made of, and
 * splits multi-line values into report lines. LdStrToMemo writes one value through
 * SplitReportLines and FrmLiniei and returns a block flag for the caller to pass into the next
 * call. That flag makes a separator close each multi-line block before whatever follows.
 */
#include "viewer/apex/ApexReportLayout.h"

#include "platform/text/Unicode.h"

std::string FrmLiniei(int width, const std::string& title, bool strong) {
    if (title.empty())
        return std::string(static_cast<std::size_t>(width > 0 ? width : 0), '-');
    std::string s = strong ? "-<< " + title + " >>-" : "--< " + title + " >--";
    // The bracketed title is the title plus 8 characters; the rest is split into equal dash runs,
    // and an odd leftover goes on the right. Example: width 80 with title "end" gives n = 34 and
    // 79 characters, then one more dash.
    const int n = (width - static_cast<int>(utf8::Length(title)) - 8) / 2;
    if (n > 0)
        s = std::string(static_cast<std::size_t>(n), '-') + s + std::string(static_cast<std::size_t>(n), '-');
    const int len = static_cast<int>(utf8::Length(s));
    if (len < width)
        s.append(static_cast<std::size_t>(width - len), '-');
    return s;
}

std::vector<std::string> SplitReportLines(const std::string& value) {
    std::vector<std::string> out;
    std::string cur;
    std::size_t i = 0;
    while (i < value.size()) {
        const char c = value[i];
        if (c == '\r' || c == '\n') {
            out.push_back(cur);
            cur.clear();
            // CR LF counts as one break. A trailing break adds no empty line, but empty lines
            // between breaks are kept.
            i += (c == '\r' && i + 1 < value.size() && value[i + 1] == '\n') ? 2 : 1;
            continue;
        }
        cur += c;
        ++i;
    }
    if (!cur.empty())
        out.push_back(cur);
    return out;
}

namespace {

// The value without its trailing characters of code 32 or less.
std::string TrimEnd(const std::string& v) {
    std::size_t n = v.size();
    while (n > 0 && static_cast<unsigned char>(v[n - 1]) <= 32)
        --n;
    return v.substr(0, n);
}

}  // namespace

bool LdStrToMemo(int lineWidth, int labelWidth, const std::string& mode, const std::string& value,
                 std::vector<std::string>& lines, bool skip, bool blockBefore, bool strong, const std::string& label,
                 const std::string& title) {
    bool result = blockBefore;
    if (mode == "3")
        lines.clear();
    if (mode == "4") {
        lines.push_back(FrmLiniei(lineWidth, title, strong));
        return result;
    }
    if (skip)
        return result;
    const std::string t = TrimEnd(value);
    if (t.empty())
        return result;
    // Any break left, a leading one or a lone CR too, makes the value a block of
    // its lines: a report line never holds a line break.
    const bool oneLine = t.find_first_of("\r\n") == std::string::npos;
    if (!oneLine)
        result = true;
    if (result)
        lines.push_back(FrmLiniei(lineWidth, title, strong));
    if (oneLine) {
        if (label.empty()) {
            lines.push_back(t);
        } else {
            std::string l = label;
            const int len = static_cast<int>(utf8::Length(label));
            if (len < labelWidth)
                l.append(static_cast<std::size_t>(labelWidth - len), '.');
            lines.push_back(l + " " + t);
        }
        // A one-line value ends the block: plain values return false, while strong ones pass the
        // incoming flag on.
        return strong ? blockBefore : false;
    }
    for (auto& l : SplitReportLines(value))
        lines.push_back(std::move(l));
    return true;
}
