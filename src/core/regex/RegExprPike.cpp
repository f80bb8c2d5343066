// The linear matcher: a Pike VM over the program's NFA.
#include "core/regex/RegExprPike.h"

#include <algorithm>
#include <cstring>

namespace regexpr {

using namespace matchdetail;

// A mark equal to gen_ means the instruction was already reached in the current step. Raising gen_
// clears every mark at once. On wrap to 0 the marks are really zeroed and gen_ restarts at 1, so
// no stale mark can match it.
void PikeVm::NewGeneration() {
    if (++gen_ == 0) {
        std::fill(mark_.begin(), mark_.end(), 0u);
        gen_ = 1;
    }
}

// Finds the first position at or after pos where firstSet allows a match to begin, or returns
// kUnsetPos. The fast path applies when firstBytes names one or two ASCII bytes and firstSet[0] is
// clear. It finds a with memchr, then looks for b only before that hit and keeps the earlier one.
// For "xxbxa" with a 'a' and b 'b', hitA is 4 and hitB is 2, so 2 is returned.
std::size_t PikeVm::NextStart(std::size_t pos) const {
    const std::string_view in = in_;
    const std::bitset<256>& first = p_->firstSet;
    const int a = p_->firstBytes[0], b = p_->firstBytes[1];
    if (a >= 0 && a < 0x80 && b < 0x80 && !first[0]) {
        // An ASCII byte always stands at a character boundary.
        const char* s = in.data();
        const void* hitA = std::memchr(s + pos, a, in.size() - pos);
        std::size_t at = hitA ? static_cast<std::size_t>(static_cast<const char*>(hitA) - s) : kUnsetPos;
        if (b >= 0) {
            const std::size_t lenB = (at == kUnsetPos ? in.size() : at) - pos;
            const void* hitB = std::memchr(s + pos, b, lenB);
            if (hitB)
                at = static_cast<std::size_t>(static_cast<const char*>(hitB) - s);
        }
        return at;
    }
    // The slow path steps one character at a time. A non-ASCII lead byte stops the search when any
    // byte from 0x80 up is in firstSet; otherwise the whole UTF-8 sequence is skipped.
    std::size_t q = pos;
    while (q < in.size()) {
        const auto c = static_cast<unsigned char>(in[q]);
        if (c < 0x80) {
            if (first[c])
                return q;
            ++q;
        } else {
            if (highFirst_)
                return q;
            std::size_t l;
            utf8::Decode(in, q, l);
            q += l;
        }
    }
    return first[0] ? in.size() : kUnsetPos;
}

// Follows the empty steps (jump, split, save, assert) from pc0 with an explicit stack and pushes
// each consuming or match instruction reached onto l, together with the slots at that moment.
// Split tries out before out1, which sets the threads' priority order. Save stacks the old slot
// value, so caps is put back before each waiting branch is resumed. Only entries above base belong
// to this call.
void PikeVm::Add(List& l, std::int32_t pc0, std::size_t pos, std::size_t* caps) {
    const std::vector<NfaInst>& insts = nfa_->insts;
    const auto nslots = static_cast<std::size_t>(nfa_->slots);
    const std::size_t base = stack_.size();
    std::int32_t pc = pc0;
    for (;;) {
        for (;;) {
            auto& m = mark_[static_cast<std::size_t>(pc)];
            // Already reached in this step by a thread of higher priority, so this path is
            // dropped.
            if (m == gen_)
                break;
            m = gen_;
            ++steps_;
            const NfaInst& in = insts[static_cast<std::size_t>(pc)];
            if (in.op == NfaJump) {
                pc = in.out;
                continue;
            }
            if (in.op == NfaSplit) {
                stack_.push_back(StackEntry{in.out1, 0, 0});
                pc = in.out;
                continue;
            }
            if (in.op == NfaSave) {
                const auto slot = static_cast<std::int32_t>(in.a);
                stack_.push_back(StackEntry{-1, slot, caps[slot]});
                caps[slot] = pos;
                pc = in.out;
                continue;
            }
            if (in.op == NfaAssert) {
                // A failed assertion ends this path only. Waiting branches still run.
                if (!seps_.AssertAt(static_cast<std::uint8_t>(in.a), in_, pos))
                    break;
                pc = in.out;
                continue;
            }
            l.Push(pc, caps, nslots);
            break;
        }
        // The next branch left waiting, after putting back the slots set since.
        for (;;) {
            if (stack_.size() == base)
                return;
            const StackEntry e = stack_.back();
            stack_.pop_back();
            if (e.pc >= 0) {
                pc = e.pc;
                break;
            }
            caps[e.slot] = e.value;
        }
    }
}

// Finds the leftmost match starting between from and lastStart, or only at from when onlyFrom is
// set, and fills slots.start and slots.end for each group. Each step may add a start thread at
// pos, after the older threads and so below them in priority. It then moves every thread over the
// character at pos into next_, and swaps the lists.
bool PikeVm::Search(const Program& p, std::string_view in, const LineSeps& seps, std::size_t from,
                    std::size_t lastStart, bool onlyFrom, Slots& slots) {
    p_ = &p;
    nfa_ = &p.nfa;
    in_ = in;
    seps_ = seps;
    steps_ = 0;
    highFirst_ = false;
    for (std::size_t c = 0x80; c < 256; ++c)
        highFirst_ = highFirst_ || p.firstSet[c];
    const std::vector<NfaInst>& insts = nfa_->insts;
    const auto nslots = static_cast<std::size_t>(nfa_->slots);
    // The buffers are resized only when the instruction or slot count changes, so repeated
    // searches reuse them. gen_ is reset together with the marks.
    if (mark_.size() != insts.size() || cur_.caps.size() != insts.size() * nslots) {
        mark_.assign(insts.size(), 0u);
        gen_ = 0;
        for (List* l : {&cur_, &next_}) {
            l->pcs.assign(insts.size(), 0);
            l->caps.assign(insts.size() * nslots, 0);
        }
    }
    cur_.Clear();
    next_.Clear();
    scratch_.assign(nslots, kUnsetPos);
    std::vector<std::size_t> best;
    const std::size_t n = in.size();

    NewGeneration();
    std::size_t pos = from;
    for (;;) {
        // Start threads are added only until a match is found, since a later start cannot beat an
        // earlier one.
        if (best.empty() && pos <= lastStart && (!onlyFrom || pos == from)) {
            if (cur_.Empty()) {
                // Nothing alive: jump to where a match can begin; the marks of dead ends
                // belong to the old position.
                const std::size_t at = onlyFrom ? pos : NextStart(pos);
                if (at == kUnsetPos || at > lastStart)
                    break;
                pos = at;
                NewGeneration();
            }
            std::fill(scratch_.begin(), scratch_.end(), kUnsetPos);
            // Slot 0 holds the match start and every other slot starts unset.
            scratch_[0] = pos;
            Add(cur_, nfa_->start, pos, scratch_.data());
        }
        // The character at pos, which every consuming thread tests.
        char32_t c = 0;
        std::size_t len = 0;
        bool lineBreak = false;
        if (pos < n) {
            c = DecodeAt(in, pos, len);
            lineBreak = seps_.BreakAt(in, pos);
        }
        if (cur_.Empty()) {
            // A start that died at once: the next one from the next character.
            if (!best.empty() || onlyFrom || pos >= n || pos >= lastStart)
                break;
            pos += len;
            continue;
        }
        // next_ needs marks of its own, separate from those used while seeding cur_ at this
        // position.
        NewGeneration();
        next_.Clear();
        for (std::size_t t = 0; t < cur_.size; ++t) {
            const NfaInst& ins = insts[static_cast<std::size_t>(cur_.pcs[t])];
            const std::size_t* caps = cur_.caps.data() + t * nslots;
            bool ok = false;
            switch (ins.op) {
                case NfaMatch:
                    // Lower threads lose to this one; higher ones may still end later.
                    best.assign(caps, caps + nslots);
                    // Match consumes nothing, so the match ends at pos.
                    best[1] = pos;
                    // Stops the scan, so threads of lower priority after this one are dropped.
                    t = cur_.size;
                    continue;
                case NfaChar: ok = c == ins.a; break;
                case NfaCharCI: ok = c == ins.a || c == ins.b; break;
                case NfaClass: ok = nfa_->classes[static_cast<std::size_t>(ins.cls)].Has(c); break;
                case NfaAny: ok = true; break;
                case NfaAnyLine: ok = !lineBreak; break;
                case NfaDigit: ok = c >= '0' && c <= '9'; break;
                case NfaNotDigit: ok = !(c >= '0' && c <= '9'); break;
                default: break;
            }
            // At the end of input no thread consumes; c is 0 there.
            if (!ok || pos >= n)
                continue;
            const auto out = static_cast<std::size_t>(ins.out);
            const NfaOp nextOp = insts[out].op;
            if (nextOp < NfaSplit) {
                // A consuming instruction or the end follows: no empty steps to walk.
                if (mark_[out] != gen_) {
                    mark_[out] = gen_;
                    ++steps_;
                    next_.Push(ins.out, caps, nslots);
                }
                continue;
            }
            // caps points read-only into cur_, while Add writes into the slots it is given, so a
            // copy is passed.
            for (std::size_t i = 0; i < nslots; ++i)
                scratch_[i] = caps[i];
            Add(next_, ins.out, pos + len, scratch_.data());
        }
        std::swap(cur_, next_);
        // The step at end of input only collects matches, so the search ends there.
        if (pos >= n)
            break;
        pos += len;
    }
    cur_.Clear();
    next_.Clear();
    if (best.empty())
        return false;
    // Group g's start is in slot 2g and its end in slot 2g+1, and slot 0 is the match start.
    for (std::size_t g = 0; g < nslots / 2; ++g) {
        slots.start[g] = best[2 * g];
        slots.end[g] = best[2 * g + 1];
    }
    return true;
}

}  // namespace regexpr
