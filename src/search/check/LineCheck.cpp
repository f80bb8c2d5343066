#include "search/check/LineCheck.h"

#include <algorithm>
#include <string>

#include "core/regex/RegExpr.h"

bool IsWordChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

std::vector<std::size_t> AcceptedMatches(TRegExpr& re, std::string_view line, bool whole, bool& gaveUp) {
    std::vector<std::size_t> starts;
    gaveUp = false;
    re.AssignInputView(line);  // line outlives every use of re below
    // The engine's subject ends at its first NUL byte.
    const std::string_view subject = re.InputString();
    try {
        for (bool found = re.Exec(); found; found = re.ExecNext()) {
            const auto start = static_cast<std::size_t>(re.MatchStart(0) - 1);
            const std::size_t end = start + static_cast<std::size_t>(re.MatchLength(0));
            const bool joined = whole && ((start > 0 && IsWordChar(subject[start - 1])) ||
                                          (end < subject.size() && IsWordChar(subject[end])));
            if (!joined) {
                starts.push_back(start);
                if (starts.size() >= MaxLineMatches)
                    break;
            }
        }
    } catch (const ERegExpr& e) {
        if (e.ErrorCode != TRegExpr::kErrStepLimit)
            throw;
        gaveUp = true;
    }
    return starts;
}

LinePlace PlaceOfLine(const CmtBlockTable& firstLines, const CmtBlockTable& lastLines, int count, int line) {
    if (count <= 0)
        return LinePlace::Code;
    // Blocks follow each other in text order: the first block that does not end
    // before the line decides.
    const auto begin = lastLines.begin() + 1;
    const auto it = std::lower_bound(begin, begin + count, line);
    if (it == begin + count)
        return LinePlace::Code;
    const int first = firstLines[static_cast<std::size_t>(it - lastLines.begin())];
    const int last = *it;
    if (line == first)
        return LinePlace::Code;  // the block opens on this line
    if (line < first)
        return LinePlace::Code;  // before the block
    if (line == last)
        return LinePlace::ClosesBlock;
    return LinePlace::InsideBlock;
}

std::vector<CommentSpan> CommentSpans(std::string_view line, bool startsInComment) {
    std::vector<CommentSpan> spans;
    std::size_t pos = 0;
    std::size_t spanBegin = 0;
    bool inComment = startsInComment;
    for (;;) {
        if (inComment) {
            const std::size_t close = line.find("*/", pos);
            if (close == std::string_view::npos) {
                spans.push_back({spanBegin, line.size(), true});
                break;
            }
            spans.push_back({spanBegin, close + 2});
            pos = close + 2;
            inComment = false;
        } else {
            const std::size_t open = line.find("/*", pos);
            const std::size_t dash = line.find("--", pos);
            if (dash != std::string_view::npos && (open == std::string_view::npos || dash < open)) {
                spans.push_back({dash, line.size(), true});
                break;
            }
            if (open == std::string_view::npos)
                break;
            spanBegin = open;
            pos = open + 2;
            inComment = true;
        }
    }
    return spans;
}

bool HasCodeMatch(std::string_view line, const std::vector<std::size_t>& matchStarts, LinePlace place) {
    if (matchStarts.empty() || place == LinePlace::InsideBlock)
        return false;
    const std::vector<CommentSpan> spans = CommentSpans(line, place == LinePlace::ClosesBlock);
    for (std::size_t start : matchStarts) {
        const bool inComment = std::any_of(spans.begin(), spans.end(), [start](const CommentSpan& span) {
            return start >= span.begin && (start < span.end || (span.toLineEnd && start == span.end));
        });
        if (!inComment)
            return true;
    }
    return false;
}
