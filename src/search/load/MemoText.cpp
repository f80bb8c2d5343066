#include "search/load/MemoText.h"

#include <algorithm>
#include <cstring>

MemoLines SplitMemoText(std::string_view text) {
    MemoLines lines;
    const char* const base = text.data();
    const std::size_t size = text.size();
    // The next CR and LF are looked up with memchr and remembered, so a long text
    // is scanned at memory speed.
    auto next = [&](char c, std::size_t from) {
        const void* p = from < size ? std::memchr(base + from, c, size - from) : nullptr;
        return p ? static_cast<std::size_t>(static_cast<const char*>(p) - base) : size;
    };
    std::size_t begin = 0;
    std::size_t cr = next('\r', 0);
    std::size_t lf = next('\n', 0);
    while (begin < size) {
        if (cr < begin)
            cr = next('\r', begin);
        if (lf < begin)
            lf = next('\n', begin);
        const std::size_t i = std::min(cr, lf);
        if (i >= size) {
            lines.emplace_back(text.substr(begin));
            break;
        }
        lines.emplace_back(text.substr(begin, i - begin));
        begin = (i == cr && lf == i + 1) ? i + 2 : i + 1;
    }
    return lines;
}

std::string MemoText(const MemoLines& lines) {
    std::size_t size = 0;
    for (const auto& line : lines)
        size += line.size() + 2;
    std::string text;
    text.reserve(size);
    for (const auto& line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

std::string TrimRightCtl(std::string_view text) {
    std::size_t end = text.size();
    while (end > 0 && static_cast<unsigned char>(text[end - 1]) <= 32)
        --end;
    return std::string(text.substr(0, end));
}
