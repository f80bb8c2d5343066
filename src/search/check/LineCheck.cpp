#include "search/check/LineCheck.h"

#include <algorithm>
#include <optional>
#include <string>

#include "core/regex/RegExpr.h"
#include "platform/text/Unicode.h"

bool IsWordChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

bool IsLongLine(std::string_view line) { return line.size() > LongLineChars && utf8::Length(line) > LongLineChars; }

namespace {

// The accepted matches of the expression on the line, in order, each handed to take
// (its 0-based byte start) until take answers false. gaveUp as in AcceptedMatches.
template <typename Take>
void WalkAcceptedMatches(TRegExpr& re, std::string_view line, bool whole, bool& gaveUp, Take take) {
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
            if (!joined && !take(start))
                break;
        }
    } catch (const ERegExpr& e) {
        if (e.ErrorCode != TRegExpr::kErrStepLimit)
            throw;
        gaveUp = true;
    }
}

}  // namespace

std::vector<std::size_t> AcceptedMatches(TRegExpr& re, std::string_view line, bool whole, bool& gaveUp) {
    std::vector<std::size_t> starts;
    WalkAcceptedMatches(re, line, whole, gaveUp, [&](std::size_t start) {
        starts.push_back(start);
        return starts.size() < MaxLineMatches;
    });
    return starts;
}

bool HasAcceptedCodeMatch(TRegExpr& re, std::string_view line, bool whole, const CommentReading* comments, bool& gaveUp,
                          const KeepOn& keepOn) {
    bool hit = false;
    std::size_t heard = 0;  // where keepOn was last asked
    std::optional<LineComments> reader;
    std::size_t base = 0;   // where the reader began
    std::size_t known = 0;  // the code starts looked at so far
    WalkAcceptedMatches(re, line, whole, gaveUp, [&](std::size_t start) {
        if (keepOn && start - heard >= KeepOnEvery) {
            heard = start;
            if (!keepOn())
                return false;
        }
        if (!comments) {
            hit = true;
            return false;
        }
        // What lies between the reading so far and a later start in code need not be read.
        std::size_t from = reader ? base : 0;
        if (comments->codeStarts)
            for (const std::vector<std::size_t>& starts = *comments->codeStarts;
                 known < starts.size() && starts[known] <= start; ++known)
                from = std::max(from, starts[known]);
        if (!reader || from > base) {
            base = from;
            reader.emplace(line.substr(base), base == 0 && comments->startsInComment, keepOn);
        }
        hit = !reader->Holds(start - base);
        return !hit && !reader->Stopped();
    });
    return hit;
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

LineComments::LineComments(std::string_view line, bool startsInComment, KeepOn keepOn)
    : line_(line), keepOn_(std::move(keepOn)), inComment_(startsInComment) {}

std::size_t LineComments::Find(std::string_view delimiter, std::size_t from) {
    // With someone to ask, the line is read in slices of KeepOnEvery bytes (each reaching
    // one byte into the next, where a delimiter may end).
    const std::size_t size = line_.size();
    for (std::size_t at = from; !stopped_;) {
        if (keepOn_ && work_ - heard_ >= KeepOnEvery) {
            heard_ = work_;
            if (!keepOn_()) {
                stopped_ = true;
                break;
            }
        }
        const std::size_t end = keepOn_ ? std::min(size, at + KeepOnEvery) : size;
        const std::size_t found = line_.substr(0, std::min(size, end + delimiter.size() - 1)).find(delimiter, at);
        if (found != kNone) {
            work_ += found + delimiter.size() - at;
            return found;
        }
        work_ += end - at;
        if (end >= size)
            break;
        at = end;
    }
    return kNone;
}

std::size_t LineComments::NextAt(std::size_t& at, std::string_view delimiter) {
    // A position found at or after pos_ is still the first there, and none found stays none.
    if (at == kUnknown || (at != kNone && at < pos_))
        at = Find(delimiter, pos_);
    return at;
}

bool LineComments::Next(CommentSpan& span) {
    ++work_;
    while (!done_ && !stopped_) {
        if (inComment_) {
            const std::size_t close = Find("*/", pos_);
            if (stopped_)
                break;
            inComment_ = false;
            if (close == kNone) {
                done_ = true;
                span = {spanBegin_, line_.size(), true};
            } else {
                pos_ = close + 2;
                span = {spanBegin_, pos_};
            }
            return true;
        }
        const std::size_t open = NextAt(open_, "/*");
        const std::size_t dash = NextAt(dash_, "--");
        if (stopped_)
            break;
        if (dash != kNone && (open == kNone || dash < open)) {
            done_ = true;
            span = {dash, line_.size(), true};
            return true;
        }
        if (open == kNone) {
            done_ = true;
            return false;
        }
        spanBegin_ = open;
        pos_ = open + 2;
        inComment_ = true;
    }
    if (stopped_ && !done_) {
        // The rest, unread, is taken for one comment.
        done_ = true;
        span = {inComment_ ? spanBegin_ : pos_, line_.size(), true};
        return true;
    }
    return false;
}

bool LineComments::SpanFrom(std::size_t pos) {
    ++work_;
    // Spans that end before pos are behind every later position.
    while (!haveSpan_ || (!span_.toLineEnd && span_.end <= pos)) {
        haveSpan_ = Next(span_);
        if (!haveSpan_)
            return false;
    }
    return true;
}

bool LineComments::Holds(std::size_t pos) {
    return SpanFrom(pos) && pos >= span_.begin && (pos < span_.end || (span_.toLineEnd && pos == span_.end));
}

bool LineComments::Splits(std::size_t pos) { return SpanFrom(pos) && span_.begin < pos; }

std::vector<CommentSpan> CommentSpans(std::string_view line, bool startsInComment) {
    std::vector<CommentSpan> spans;
    LineComments comments(line, startsInComment);
    for (CommentSpan span; comments.Next(span);)
        spans.push_back(span);
    return spans;
}

bool HasCodeMatch(LineComments& comments, const std::vector<std::size_t>& matchStarts) {
    return std::any_of(matchStarts.begin(), matchStarts.end(),
                       [&comments](std::size_t start) { return !comments.Holds(start); });
}

bool HasCodeMatch(std::string_view line, const std::vector<std::size_t>& matchStarts, LinePlace place,
                  const KeepOn& keepOn) {
    if (matchStarts.empty() || place == LinePlace::InsideBlock)
        return false;
    LineComments comments(line, place == LinePlace::ClosesBlock, keepOn);
    return HasCodeMatch(comments, matchStarts);
}

std::vector<std::size_t> KeepCommentsWhole(LineComments& comments, const std::vector<std::size_t>& starts) {
    std::vector<std::size_t> kept;
    for (const std::size_t at : starts)
        if (kept.empty() || !comments.Splits(at))
            kept.push_back(at);
    return kept;
}

std::vector<std::string> KeepCommentsWhole(LineComments& comments, std::vector<std::string> pieces) {
    std::vector<std::string> kept;
    std::size_t at = 0;
    for (std::string& piece : pieces) {
        const std::size_t size = piece.size();
        if (kept.empty() || !comments.Splits(at))
            kept.push_back(std::move(piece));
        else
            kept.back() += piece;
        at += size;
    }
    return kept;
}

std::vector<std::string> KeepCommentsWhole(const std::string& line, std::vector<std::string> pieces, LinePlace place,
                                           const KeepOn& keepOn) {
    if (place == LinePlace::InsideBlock)
        return {line};
    LineComments comments(line, place == LinePlace::ClosesBlock, keepOn);
    return KeepCommentsWhole(comments, std::move(pieces));
}
