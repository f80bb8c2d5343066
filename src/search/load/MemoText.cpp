/*
 * Splits texts into lines at CR LF, LF or a lone CR, and joins lines back into CR LF text, as
 * owned copies, as views, or one line at a time. ForEachLine is the single splitter behind
 * SplitMemoText, MemoLineViews and CrLfTextInto, so all three agree on where lines end. CrLfLines
 * and CrLfLineReader split only at LF and drop the byte before it, so they expect text already in
 * CR LF form. HoldsBytes and TrimRightCtl are byte-level helpers. ReserveTouched grows a string in
 * steps that the caller can stop.
 */
#include "search/load/MemoText.h"

#include <algorithm>
#include <cstring>

#include "core/regex/RegExprScan.h"

namespace {

// Calls line(begin, end) for every line of the text, as SplitMemoText cuts them.
// The next CR and LF are looked up with memchr and remembered, so a long text is
// scanned at memory speed.
template <typename Line>
void ForEachLine(std::string_view text, Line line) {
    const char* const base = text.data();
    const std::size_t size = text.size();
    auto next = [&](char c, std::size_t from) {
        const void* p = from < size ? std::memchr(base + from, c, size - from) : nullptr;
        return p ? static_cast<std::size_t>(static_cast<const char*>(p) - base) : size;
    };
    std::size_t begin = 0;
    std::size_t cr = next('\r', 0);
    std::size_t lf = next('\n', 0);
    while (begin < size) {
        // cr and lf remember the next break of each kind already found. Each is searched again
        // only once begin has passed it, so memchr scans the text at most once per byte kind.
        if (cr < begin)
            cr = next('\r', begin);
        if (lf < begin)
            lf = next('\n', begin);
        const std::size_t i = std::min(cr, lf);
        // Once no break remains, the rest is the last line. Because the loop runs only while begin
        // < size, a break at the very end adds no empty line.
        if (i >= size) {
            line(begin, size);
            break;
        }
        line(begin, i);
        // A CR directly followed by LF is one break and skips two bytes. "a\r\nb" gives "a" and
        // "b", while "a\r\rb" gives "a", "" and "b".
        begin = (i == cr && lf == i + 1) ? i + 2 : i + 1;
    }
}

}  // namespace

MemoLines SplitMemoText(std::string_view text) {
    MemoLines lines;
    ForEachLine(text, [&](std::size_t begin, std::size_t end) { lines.emplace_back(text.substr(begin, end - begin)); });
    return lines;
}

std::vector<std::string_view> MemoLineViews(std::string_view text) {
    std::vector<std::string_view> lines;
    ForEachLine(text, [&](std::size_t begin, std::size_t end) { lines.push_back(text.substr(begin, end - begin)); });
    return lines;
}

std::string CrLfText(std::string_view text, std::size_t* longest) {
    std::string out;
    CrLfTextInto(text, out, longest);
    return out;
}

void CrLfTextInto(std::string_view text, std::string& out, std::size_t* longest) {
    out.clear();
    // One extra byte in eight is reserved for the CRs that get added, plus two for a last line
    // that gains its CR LF.
    out.reserve(text.size() + text.size() / 8 + 2);
    std::size_t most = 0;
    ForEachLine(text, [&](std::size_t begin, std::size_t end) {
        most = std::max(most, end - begin);
        out.append(text.data() + begin, end - begin);
        out += "\r\n";
    });
    if (longest)
        *longest = most;
}

bool CrLfLineReader::Next(std::string_view& line) {
    if (pos_ >= text_.size())
        return false;
    const auto* lf = static_cast<const char*>(std::memchr(text_.data() + pos_, '\n', text_.size() - pos_));
    const std::size_t end = lf ? static_cast<std::size_t>(lf - text_.data()) : text_.size();
    // The byte before an LF is dropped as its CR unless the line is empty; a tail with no LF is
    // handed on whole. pos_ then moves past the text's end, so the next call returns false.
    line = text_.substr(pos_, (lf && end > pos_ ? end - 1 : end) - pos_);
    pos_ = end + 1;
    return true;
}

std::vector<std::string_view> CrLfLines(std::string_view text) {
    std::vector<std::string_view> lines;
    lines.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')));
    std::size_t begin = 0;
    while (begin < text.size()) {
        const auto* lf = static_cast<const char*>(std::memchr(text.data() + begin, '\n', text.size() - begin));
        const std::size_t end = lf ? static_cast<std::size_t>(lf - text.data()) : text.size();
        lines.push_back(text.substr(begin, (lf && end > begin ? end - 1 : end) - begin));
        begin = end + 1;
    }
    return lines;
}

std::string MemoText(const MemoLines& lines) {
    std::string text;
    MemoTextInto(lines, text);
    return text;
}

void MemoTextInto(const MemoLines& lines, std::string& out) {
    std::size_t size = 0;
    for (const auto& line : lines)
        size += line.size() + 2;
    out.clear();
    out.reserve(size);
    for (const auto& line : lines) {
        out += line;
        out += "\r\n";
    }
}

// Whether text holds needle. Looked up by the needle's rarest byte in source text (a
// memchr for the first byte of "end" stops at every "e").
bool HoldsBytes(std::string_view text, std::string_view needle) {
    if (needle.empty())
        return true;
    const std::size_t rare = regexpr::RarestByte(needle);
    const char* const base = text.data();
    const std::size_t size = text.size();
    const char c = needle[rare];
    // The search looks for the needle's rarest byte from offset rare on, with memchr's length
    // shortened so the needle's bytes after it still fit. Each hit is checked by comparing the
    // whole needle from rare bytes earlier. For needle "end" with rare 2 in "bend": memchr scans
    // "nd", finds 'd' at 3, and the compare at 1 matches.
    for (std::size_t from = rare; from + needle.size() - rare <= size;) {
        const void* hit = std::memchr(base + from, c, size - from - (needle.size() - rare - 1));
        if (!hit)
            return false;
        const auto at = static_cast<std::size_t>(static_cast<const char*>(hit) - base);
        if (std::memcmp(base + at - rare, needle.data(), needle.size()) == 0)
            return true;
        from = at + 1;
    }
    return false;
}

std::string TrimRightCtl(std::string_view text) {
    std::size_t end = text.size();
    // Bytes 0 to 32 cover blank, tab, CR and LF. Comparing as unsigned keeps UTF-8 bytes (128 and
    // up) from being trimmed.
    while (end > 0 && static_cast<unsigned char>(text[end - 1]) <= 32)
        --end;
    return std::string(text.substr(0, end));
}

bool ReserveTouched(std::string& out, std::size_t n, const std::function<bool()>& keepOn) {
    constexpr std::size_t step = std::size_t{1} << 20;
    // When the capacity already suffices, the size is a megabyte or less, or no keepOn is given, a
    // plain reserve is done that cannot be stopped.
    if (out.capacity() >= n || n <= step || !keepOn) {
        out.reserve(n);
        return true;
    }
    out.clear();
    out.reserve(n);
    while (out.size() < n) {
        // Resizing writes zeros into the next megabyte, touching its memory. A false keepOn
        // returns at once, leaving out holding the zeros written so far.
        out.resize(std::min(n, out.size() + step));
        if (!keepOn())
            return false;
    }
    // Emptied so that the caller's copy starts at the beginning of the room just touched.
    out.clear();
    return true;
}
