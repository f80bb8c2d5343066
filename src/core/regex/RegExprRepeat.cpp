// The matcher's counting repeats: runs of a one-character operand or a back-reference,
// walked back (greedy) or forward (lazy) one count at a time, and the helpers they share.
#include <algorithm>
#include <cstring>

#include "core/regex/RegExprMatch.h"

namespace regexpr {

namespace {

// Start of the character that ends at pos (pos > from).
std::size_t StepBack(std::string_view in, std::size_t from, std::size_t pos) {
    const std::size_t s = pos - 1;
    if (static_cast<unsigned char>(in[s]) < 0x80)
        return s;
    std::size_t k = s;
    while (k > from && pos - k < 4 && (static_cast<unsigned char>(in[k]) & 0xC0) == 0x80)
        --k;
    std::size_t len;
    utf8::Decode(in, k, len);
    return k + len == pos ? k : s;
}

// Whether pos lies inside a character of the text (after its first byte).
bool InsideCharacter(std::string_view in, std::size_t pos) {
    for (std::size_t k = pos; k > 0 && pos - k < 3;) {
        --k;
        const auto b = static_cast<unsigned char>(in[k]);
        if ((b & 0xC0) == 0x80)
            continue;
        if (b < 0xC0)
            return false;
        std::size_t len;
        utf8::Decode(in, k, len);
        return k + len > pos;
    }
    return false;
}

}  // namespace
using namespace matchdetail;

bool Matcher::GreedyRepeat(std::int32_t& pc, std::size_t& pos) {
    const Node& nd = At(pc);
    const Node& opnd = At(nd.x);
    const int mn = RepeatMin(nd), mx = RepeatMax(nd);
    const std::size_t runStart = pos;
    int count = 0;
    std::string_view t;
    if (IsBackRef(opnd) && (!RefText(opnd.group, t) || t.empty())) {
        // An empty copy repeats without moving: the minimum is as good as any.
        if (RefText(opnd.group, t))
            count = mn;
    } else if (pc == runNode_ && pos >= runFrom_ && pos < runEnd_) {
        // Inside the run counted last: it ends where that one did. A possessive run needs
        // no exact count, only at least one.
        pos = runEnd_;
        count = 1;
        Tick(1);
    } else {
        count = CountRun(opnd, pos, mx);
        if (pc == runNode_) {
            runFrom_ = runStart;
            runEnd_ = pos;
        }
    }
    if (pc == leadNode_)
        leadRunEnd_ = pos;
    if (count < mn)
        return false;
    const Need need = RequiredNext(nd);
    if (!NextOk(need, pos)) {
        if (nd.disjointNext || !GreedyNext(nd, count, pos, runStart, need))
            return false;
    }
    if (count > mn && !nd.disjointNext)
        Push(FrameStarGreedy, pc, count, pos, runStart);
    pc = nd.next;
    return true;
}

bool Matcher::LazyRepeat(std::int32_t& pc, std::size_t& pos) {
    const Node& nd = At(pc);
    const Node& opnd = At(nd.x);
    const int mn = RepeatMin(nd);
    int mx = RepeatMax(nd);
    std::string_view t;
    if (IsBackRef(opnd) && RefText(opnd.group, t) && t.empty())
        mx = mn;
    int count = 0;
    while (count < mn && StepForward(opnd, pos))
        ++count;
    Tick(static_cast<std::uint64_t>(count));
    if (count < mn)
        return false;
    const Need need = RequiredNext(nd);
    if (!NextOk(need, pos) && !LazyNext(nd, count, pos, mx, need))
        return false;
    if (count < mx)
        Push(FrameStarLazy, pc, count, pos, static_cast<std::size_t>(mx));
    pc = nd.next;
    return true;
}

// ---- Repeat helpers ----

// The text of a back-reference, or false when its slot is not set.
bool Matcher::RefText(int g, std::string_view& text) const {
    const Slots& s = *slots_;
    if (s.start[g] == kUnsetPos || s.end[g] == kUnsetPos || s.end[g] < s.start[g])
        return false;
    text = in_.substr(s.start[g], s.end[g] - s.start[g]);
    return true;
}

// The first byte(s) of a back-reference's copy; none when the group is unset or empty.
Matcher::Need Matcher::RefNeed(int group, bool folded) const {
    std::string_view t;
    if (!RefText(group, t) || t.empty())
        return Need{};
    if (!folded) {
        const int b = static_cast<unsigned char>(t[0]);
        return Need{b, b};
    }
    std::size_t len;
    const char32_t c = DecodeAt(t, 0, len);
    return Need{FirstByte(c), FirstByte(InvertCase(c))};
}

// Case-insensitive comparison of the text a with the input at pos; len gets the byte
// length consumed at pos, compared the number of characters compared.
bool Matcher::SameFolded(std::string_view a, std::size_t pos, std::size_t& len, std::size_t& compared) const {
    std::size_t i = 0, q = pos;
    while (i < a.size()) {
        if (AtEnd(q))
            return false;
        ++compared;
        std::size_t la, lb;
        const char32_t ca = DecodeAt(a, i, la);
        const char32_t cb = DecodeAt(in_, q, lb);
        if (ca != cb && InvertCase(ca) != cb)
            return false;
        i += la;
        q += lb;
    }
    len = q - pos;
    return true;
}

// One more operand match at q; false when it does not match. A back-reference's work is
// the length it compares.
bool Matcher::StepForward(const Node& opnd, std::size_t& q) {
    std::size_t l;
    if (IsBackRef(opnd)) {
        std::string_view t;
        if (!RefText(opnd.group, t))
            return false;
        if (opnd.op == OpBackRef) {
            if (in_.size() - q < t.size()) {
                edge_ = true;
                Tick(1);
                return false;
            }
            Tick(t.size());
            if (in_.compare(q, t.size(), t) != 0)
                return false;
            // A copy that ends in a stray byte must not end inside a character of the text.
            if (!t.empty() && static_cast<unsigned char>(t.back()) >= 0x80 && InsideCharacter(in_, q + t.size()))
                return false;
            l = t.size();
        } else {
            std::size_t compared = 0;
            const bool same = SameFolded(t, q, l, compared);
            Tick(compared + 1);
            if (!same)
                return false;
        }
    } else if (!Single(opnd, q, l)) {
        return false;
    }
    q += l;
    return true;
}

// Counts up to mx matches of the operand from q on and moves q past them.
int Matcher::CountRun(const Node& opnd, std::size_t& q, int mx) {
    const std::string_view in = in_;
    const std::size_t from = q;
    int count = 0;
    switch (opnd.op) {
        case OpAnyML:
            if (!seps_.Plain())
                break;
            for (; count < mx && q < in.size(); ++count) {
                const auto c = static_cast<unsigned char>(in[q]);
                if (c == '\r' || c == '\n')
                    break;
                if (c < 0x80) {
                    ++q;
                } else {
                    std::size_t l;
                    utf8::Decode(in, q, l);
                    q += l;
                }
            }
            if (count < mx)
                AtEnd(q);
            Tick(q - from);
            return count;
        case OpExactly: {
            const std::string& lit = p_->literals[static_cast<std::size_t>(opnd.x)];
            if (lit.size() != 1)
                break;
            const char c = lit[0];
            while (count < mx && q < in.size() && in[q] == c) {
                ++q;
                ++count;
            }
            if (count < mx)
                AtEnd(q);
            Tick(q - from);
            return count;
        }
        case OpAnyOfSet: {
            const CharClass& cls = p_->classes[static_cast<std::size_t>(opnd.x)];
            for (; count < mx && q < in.size(); ++count) {
                std::size_t l;
                if (!cls.Has(DecodeAt(in, q, l)))
                    break;
                q += l;
            }
            if (count < mx)
                AtEnd(q);
            Tick(q - from);
            return count;
        }
        default: break;
    }
    while (count < mx && StepForward(opnd, q))
        ++count;
    Tick(q - from);
    return count;
}

// Tries counts below count (greedy) until one is followed by the required byte.
// Returns false when none is left.
bool Matcher::GreedyNext(const Node& rep, int& count, std::size_t& q, std::size_t runStart, Need need) {
    const Node& opnd = At(rep.x);
    const int mn = RepeatMin(rep);
    if (!IsBackRef(opnd) && q - runStart == static_cast<std::size_t>(count)) {
        // Every repeated character took one byte: walk the bytes back.
        const std::size_t lo = runStart + static_cast<std::size_t>(mn);
        const std::size_t from = q;
        bool found = false;
        while (q > lo) {
            --q;
            if (NextOk(need, q)) {
                found = true;
                break;
            }
        }
        Tick(from - q);
        count = static_cast<int>(q - runStart);
        return found;
    }
    for (;;) {
        if (count <= mn)
            return false;
        --count;
        if (IsBackRef(opnd)) {
            std::string_view t;
            RefText(opnd.group, t);
            // A case-insensitive copy may differ in byte length: walk characters back.
            if (opnd.op == OpBackRef) {
                q -= t.size();
                Tick(1);
            } else {
                const std::size_t chars = utf8::Length(t);
                for (std::size_t k = chars; k > 0; --k)
                    q = StepBack(in_, runStart, q);
                Tick(chars + t.size());
            }
        } else {
            q = StepBack(in_, runStart, q);
            Tick(1);
        }
        if (NextOk(need, q))
            return true;
    }
}

bool Matcher::LazyNext(const Node& rep, int& count, std::size_t& q, int mx, Need need) {
    const Node& opnd = At(rep.x);
    for (;;) {
        if (count >= mx || !StepForward(opnd, q))
            return false;
        ++count;
        Tick(1);
        if (NextOk(need, q))
            return true;
    }
}

// The first alternative of the chain from branch node b that is worth trying at q:
// one that begins with a literal whose first byte is not at q fails at once.
std::int32_t Matcher::FirstViable(std::int32_t b, std::size_t q) {
    const std::string_view in = in_;
    if (At(b).branchIndex >= 0) {
        // Chain order is node order: the first listed branch from b on.
        const BranchIndex& idx = p_->branchIndexes[static_cast<std::size_t>(At(b).branchIndex)];
        if (q + 1 >= in.size())
            edge_ = true;
        const auto& list = !idx.byPair.empty() && q + 1 < in.size()
                               ? idx.byPair[static_cast<std::size_t>(static_cast<unsigned char>(in[q])) << 8 |
                                            static_cast<unsigned char>(in[q + 1])]
                               : idx.byByte[q < in.size() ? static_cast<unsigned char>(in[q]) : 256];
        Tick(1);
        const auto it = std::lower_bound(list.begin(), list.end(), b);
        return it == list.end() ? -1 : *it;
    }
    std::uint64_t looked = 0;
    for (; At(b).op == OpBranch; b = At(b).next) {
        ++looked;
        const Node& first = At(At(b).x);
        if ((first.op != OpExactly && first.op != OpExactlyCI) ||
            (!AtEnd(q) &&
             (static_cast<unsigned char>(in[q]) == first.needA || static_cast<unsigned char>(in[q]) == first.needB))) {
            Tick(looked);
            return b;
        }
    }
    Tick(looked);
    return -1;
}

}  // namespace regexpr
