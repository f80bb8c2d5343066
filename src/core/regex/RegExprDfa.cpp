// The lazily built DFA in front of the linear matcher.
#include "core/regex/RegExprDfa.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <unordered_map>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/text/Unicode.h"

namespace regexpr {

namespace {

// Beyond these the alphabet is too fine for a table per state: the Pike VM answers.
constexpr std::size_t kMaxClasses = 1024;
constexpr std::uint64_t kMaxAlphabetWork = 1u << 22;
// A stray byte decodes to this base plus the byte (as the text decoder does).
constexpr char32_t kRawByteBase = 0xDC00;

bool IsConsuming(NfaOp op) { return op != NfaMatch && op < NfaSplit; }

// Whether the consuming instruction accepts c ("." without s: CR and LF are the breaks).
bool Test(const Nfa& n, const NfaInst& in, char32_t c) {
    switch (in.op) {
        case NfaChar: return c == in.a;
        case NfaCharCI: return c == in.a || c == in.b;
        case NfaClass: return n.classes[static_cast<std::size_t>(in.cls)].Has(c);
        case NfaAny: return true;
        case NfaAnyLine: return c != '\r' && c != '\n';
        case NfaDigit: return c >= '0' && c <= '9';
        case NfaNotDigit: return !(c >= '0' && c <= '9');
        default: return false;
    }
}

// Whether two consuming instructions accept the same characters (by their form).
bool SameTest(const Nfa& n, const NfaInst& x, const NfaInst& y) {
    if (x.op != y.op)
        return false;
    switch (x.op) {
        case NfaChar: return x.a == y.a;
        case NfaCharCI: return x.a == y.a && x.b == y.b;
        case NfaClass:
            return x.cls == y.cls ||
                   n.classes[static_cast<std::size_t>(x.cls)] == n.classes[static_cast<std::size_t>(y.cls)];
        default: return true;
    }
}

// A hash of what SameTest compares.
std::uint64_t TestHash(const Nfa& n, const NfaInst& in) {
    std::uint64_t h = in.op;
    const auto mix = [&h](std::uint64_t v) { h = (h ^ v) * 0x9E3779B97F4A7C15u; };
    switch (in.op) {
        case NfaChar:
        case NfaCharCI:
            mix(in.a);
            mix(in.b);
            break;
        case NfaClass: mix(n.classes[static_cast<std::size_t>(in.cls)].Hash()); break;
        default: break;
    }
    return h;
}

// The character ending at p (p a character boundary after floor), as forward decoding
// from floor splits the text: a valid sequence, or one stray byte.
char32_t DecodeBack(std::string_view in, std::size_t p, std::size_t floor, std::size_t& len) {
    const auto b = static_cast<unsigned char>(in[p - 1]);
    len = 1;
    if (b < 0x80)
        return b;
    for (std::size_t k = 2; k <= 4 && p >= floor + k; ++k) {
        const auto c0 = static_cast<unsigned char>(in[p - k]);
        if ((c0 & 0xC0) == 0x80)
            continue;
        std::size_t l;
        const char32_t cp = utf8::Decode(in, p - k, l);
        if (l == k) {
            len = k;
            return cp;
        }
        break;
    }
    return kRawByteBase + b;
}

// The first position in [from, to) holding one of the count bytes (one to three), or to.
std::size_t FindAny(const unsigned char* t, std::size_t from, std::size_t to, const unsigned char* bytes, int count) {
    if (count == 1) {
        const void* hit = std::memchr(t + from, bytes[0], to - from);
        return hit ? static_cast<std::size_t>(static_cast<const unsigned char*>(hit) - t) : to;
    }
    const unsigned char a = bytes[0], b = bytes[1], c = bytes[count - 1];
    std::size_t i = from;
#if defined(__SSE2__)
    const __m128i va = _mm_set1_epi8(static_cast<char>(a));
    const __m128i vb = _mm_set1_epi8(static_cast<char>(b));
    const __m128i vc = _mm_set1_epi8(static_cast<char>(c));
    for (; to - i >= 16; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i));
        const __m128i eq =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, va), _mm_cmpeq_epi8(v, vb)), _mm_cmpeq_epi8(v, vc));
        if (const auto m = static_cast<unsigned>(_mm_movemask_epi8(eq)); m != 0)
            return i + static_cast<std::size_t>(std::countr_zero(m));
    }
#endif
    for (; i < to; ++i)
        if (t[i] == a || t[i] == b || t[i] == c)
            return i;
    return to;
}

}  // namespace

void LazyDfa::Automaton::Clear() {
    // [0] stays unused: Intern puts it back first.
    states.clear();
    trans.clear();
    std::fill(table.begin(), table.end(), 0);
    bytes = 0;
    std::fill(std::begin(quiet), std::end(quiet), 0);
    std::fill(std::begin(first), std::end(first), 0);
    std::fill(std::begin(afterLead), std::end(afterLead), 0);
}

bool LazyDfa::Prepare(const Program& p, const LineSeps& seps, std::size_t cacheBytes) {
    p_ = &p;
    nfa_ = &p.nfa;
    seps_ = seps;
    cacheBytes_ = cacheBytes;
    fwd_ = Automaton();
    read_ = reread_ = spared_ = 0;
    rev_ = Automaton();
    rev_.reverse = true;
    rest_ = Automaton();
    rest_.anchoredRest = true;
    usable_ = nfa_->start >= 0 && BuildAlphabet();
    if (!usable_)
        return false;
    const auto ctxOf = [](char c) { return c == '\r' ? kCr : c == '\n' ? kLf : 0; };
    pairFirst_ = seps.havePair ? ctxOf(seps.first) : 0;
    pairSecond_ = seps.havePair ? ctxOf(seps.second) : 0;
    fwd_.Clear();
    rev_.Clear();
    rest_.Clear();
    restPc_ = -1;
    for (RestStart& r : restStarts_)
        r.built = false;
    const std::size_t n = nfa_->insts.size();
    // The reverse edges wait for the first reverse search: most searches need none.
    intoAt_.clear();
    into_.clear();
    matchPc_ = -1;
    for (std::size_t i = 0; i < n && matchPc_ < 0; ++i)
        if (nfa_->insts[i].op == NfaMatch)
            matchPc_ = static_cast<std::int32_t>(i);
    marks_.assign(2 * n, 0u);
    gen_ = 0;
    lead_ = {};
    if (p.literalLead &&
        std::all_of(p.mustHave.begin(), p.mustHave.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        lead_ = p.mustHave;
    return true;
}

bool LazyDfa::BuildAlphabet() {
    const Nfa& n = *nfa_;
    // What the assertions need to know of the characters either side.
    bool lineTests = false;
    std::uint8_t ctxMask = 0;
    for (const NfaInst& in : n.insts) {
        if (in.op == NfaAnyLine)
            lineTests = true;
        if (in.op != NfaAssert)
            continue;
        ctxMask |= kEdge;
        if (in.a == OpBolML || in.a == OpEolML) {
            lineTests = true;
            ctxMask |= kCr | kLf;
        } else if (in.a == OpBound || in.a == OpNotBound) {
            ctxMask |= kWord;
        }
    }
    // A pair of other characters makes a break depend on two characters ahead.
    const auto isSep = [](char c) { return c == '\r' || c == '\n'; };
    if (lineTests && seps_.havePair && !(isSep(seps_.first) && isSep(seps_.second)))
        return false;

    // Distinct tests, and the points where some test or context changes. Tests of ASCII
    // characters are found by the character, the others by a hash.
    std::vector<std::int32_t> testInst;
    std::int32_t charTest[128], foldTest[128];
    std::fill(std::begin(charTest), std::end(charTest), -1);
    std::fill(std::begin(foldTest), std::end(foldTest), -1);
    std::unordered_multimap<std::uint64_t, std::int32_t> others;
    std::vector<char32_t> points{128};
    const auto point = [&](char32_t lo, char32_t hi) {
        if (hi >= 128) {
            points.push_back(std::max<char32_t>(lo, 128));
            points.push_back(hi + 1);
        }
    };
    instTest_.assign(n.insts.size(), -1);
    for (std::size_t i = 0; i < n.insts.size(); ++i) {
        const NfaInst& in = n.insts[i];
        if (!IsConsuming(in.op))
            continue;
        std::int32_t* slot = nullptr;  // the test's entry in a table by character
        if (in.op == NfaChar && in.a < 128)
            slot = &charTest[in.a];
        else if (in.op == NfaCharCI && in.a < 128 && in.b < 128)
            slot = &foldTest[in.a];
        std::int32_t t = -1;
        std::uint64_t hash = 0;
        if (slot != nullptr) {
            t = *slot;
            // Another inversion of the same character: found by the hash.
            if (t >= 0 && in.op == NfaCharCI &&
                n.insts[static_cast<std::size_t>(testInst[static_cast<std::size_t>(t)])].b != in.b) {
                t = -1;
                slot = nullptr;
            }
        }
        if (slot == nullptr) {
            hash = TestHash(n, in);
            for (auto [it, end] = others.equal_range(hash); it != end; ++it)
                if (SameTest(n, n.insts[static_cast<std::size_t>(testInst[static_cast<std::size_t>(it->second)])],
                             in)) {
                    t = it->second;
                    break;
                }
        }
        if (t < 0) {
            t = static_cast<std::int32_t>(testInst.size());
            testInst.push_back(static_cast<std::int32_t>(i));
            if (slot != nullptr)
                *slot = t;
            else
                others.emplace(hash, t);
            switch (in.op) {
                case NfaChar: point(in.a, in.a); break;
                case NfaCharCI:
                    point(in.a, in.a);
                    point(in.b, in.b);
                    break;
                case NfaClass: {
                    const CharClass& cls = n.classes[static_cast<std::size_t>(in.cls)];
                    if (cls.HasNonAscii())
                        for (const auto& [lo, hi] : cls.Ranges())
                            point(lo, hi);
                    break;
                }
                default: break;
            }
            // Both only grow: the alphabet is already too fine.
            if (128 * testInst.size() > kMaxAlphabetWork)
                return false;
        }
        instTest_[i] = t;
    }
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());
    while (!points.empty() && points.back() > 0x10FFFF)
        points.pop_back();
    const std::size_t nTests = testInst.size();
    if ((128 + points.size()) * std::max<std::size_t>(nTests, 1) > kMaxAlphabetWork)
        return false;

    // Characters with the same answers to every test and the same context share a class.
    // A signature: one bit per test, then a word for the context. Signatures are found by
    // a hash, compared in full where it agrees.
    const std::size_t words = (nTests + 63) / 64 + 1;
    std::vector<std::uint64_t> signatures;  // words per class
    std::vector<std::uint64_t> hashes;      // one per class
    std::vector<std::uint64_t> sig(words);
    constexpr std::size_t kFewClasses = 32;
    signatures.reserve(kFewClasses * words);
    hashes.reserve(kFewClasses);
    const auto classOfSig = [&]() -> std::uint16_t {
        std::uint64_t h = 0;
        for (const std::uint64_t w : sig)
            h = (h ^ w) * 0x9E3779B97F4A7C15u;
        for (std::size_t k = 0; k < hashes.size(); ++k)
            if (hashes[k] == h &&
                std::equal(sig.begin(), sig.end(), signatures.begin() + static_cast<std::ptrdiff_t>(k * words)))
                return static_cast<std::uint16_t>(k);
        hashes.push_back(h);
        signatures.insert(signatures.end(), sig.begin(), sig.end());
        return static_cast<std::uint16_t>(hashes.size() - 1);
    };
    const auto classFor = [&](char32_t c) -> std::uint16_t {
        std::fill(sig.begin(), sig.end(), 0);
        for (std::size_t t = 0; t < nTests; ++t)
            if (Test(n, n.insts[static_cast<std::size_t>(testInst[t])], c))
                sig[t / 64] |= std::uint64_t{1} << (t % 64);
        sig[words - 1] = CharContext(c) & ctxMask;
        return classOfSig();
    };
    if (nTests == 0 || nTests > 64) {
        for (char32_t c = 0; c < 128; ++c)
            asciiClass_[c] = classFor(c);
    } else {
        // The same classes, numbered alike, with the tests' answers for all of ASCII
        // gathered test by test: a pattern's first search pays for its alphabet.
        std::uint64_t passes[128] = {};
        for (std::size_t t = 0; t < nTests; ++t) {
            const NfaInst& in = n.insts[static_cast<std::size_t>(testInst[t])];
            const std::uint64_t bit = std::uint64_t{1} << t;
            if (in.op == NfaChar || in.op == NfaCharCI) {
                for (const char32_t c : {in.a, in.op == NfaCharCI ? in.b : in.a})
                    if (c < 128)
                        passes[c] |= bit;
                continue;
            }
            if (in.op == NfaClass) {
                // Member by member, from the class's bits.
                const CharClass& cls = n.classes[static_cast<std::size_t>(in.cls)];
                for (int w = 0; w < 2; ++w) {
                    std::uint64_t bits = cls.LowWord(w);
                    if (cls.negated)
                        bits = ~bits;
                    for (; bits != 0; bits &= bits - 1)
                        passes[64 * w + std::countr_zero(bits)] |= bit;
                }
                continue;
            }
            for (char32_t c = 0; c < 128; ++c)
                if (Test(n, in, c))
                    passes[c] |= bit;
        }
        // Few classes: a walk of them finds a signature. Most characters pass no test:
        // their class goes by their context alone.
        std::int32_t passNone[16];
        std::fill(std::begin(passNone), std::end(passNone), -1);
        for (char32_t c = 0; c < 128; ++c) {
            const std::uint64_t ctx = CharContext(c) & ctxMask;
            std::int32_t& none = passNone[ctx];
            if (passes[c] == 0 && none >= 0) {
                asciiClass_[c] = static_cast<std::uint16_t>(none);
                continue;
            }
            std::size_t k = 0;
            while (k < hashes.size() && (signatures[2 * k] != passes[c] || signatures[2 * k + 1] != ctx))
                ++k;
            if (k == hashes.size()) {
                sig[0] = passes[c];
                sig[1] = ctx;
                classOfSig();
            }
            if (passes[c] == 0)
                none = static_cast<std::int32_t>(k);
            asciiClass_[c] = static_cast<std::uint16_t>(k);
        }
    }
    bounds_.clear();
    boundClass_.clear();
    for (const char32_t lo : points) {
        bounds_.push_back(lo);
        boundClass_.push_back(classFor(lo));
        if (hashes.size() > kMaxClasses)
            return false;
    }
    const std::size_t nClasses = hashes.size();
    classes_ = static_cast<int>(nClasses);
    classCtx_.assign(nClasses + 1, 0);
    accepts_.assign(nTests * nClasses, 0);
    for (std::size_t k = 0; k < nClasses; ++k) {
        const std::uint64_t* sk = signatures.data() + k * words;
        classCtx_[k] = static_cast<std::uint8_t>(sk[words - 1]);
        for (std::size_t t = 0; t < nTests; ++t)
            accepts_[t * nClasses + k] = static_cast<std::uint8_t>((sk[t / 64] >> (t % 64)) & 1);
    }
    classCtx_[nClasses] = kEdge & ctxMask;
    // The NUL byte ends the text: its own class, after the edge.
    asciiClass_[0] = static_cast<std::uint16_t>(nClasses + 1);
    // A power of two per state: a state's number is its offset shifted.
    shift_ = 0;
    while ((std::size_t{1} << shift_) < nClasses + 2)
        ++shift_;
    ctxMask_ = ctxMask;
    // A class holds characters of one context; NUL and bytes above ASCII have none.
    std::fill(std::begin(byteCtx_), std::end(byteCtx_), 0);
    for (int b = 1; b < 128; ++b)
        byteCtx_[b] = classCtx_[asciiClass_[b]];
    return true;
}

int LazyDfa::ClassOf(char32_t c) const {
    if (c < 128)
        return asciiClass_[c];
    const auto it = std::upper_bound(bounds_.begin(), bounds_.end(), c);
    return boundClass_[static_cast<std::size_t>(it - bounds_.begin()) - 1];
}

std::uint8_t LazyDfa::ContextBefore(std::string_view in, std::size_t pos) const {
    if (pos == 0)
        return edgeBefore_ < 0 ? kEdge & ctxMask_ : ByteContext(static_cast<char>(edgeBefore_));
    return ByteContext(in[pos - 1]);
}

std::uint8_t LazyDfa::ContextAt(std::string_view in, std::size_t pos) const {
    if (pos >= in.size())
        return edgeAfter_ < 0 ? kEdge & ctxMask_ : ByteContext(static_cast<char>(edgeAfter_));
    return ByteContext(in[pos]);
}

int LazyDfa::EdgeClass(int byte) const {
    if (byte < 0)
        return classes_;
    return asciiClass_[byte < 0x80 && byte != 0 ? byte : 1];
}

std::uint8_t LazyDfa::ByteContext(char c) const { return CharContext(static_cast<unsigned char>(c)) & ctxMask_; }

bool LazyDfa::Holds(std::uint8_t op, std::uint8_t before, std::uint8_t after) const {
    // Between the two characters of the pair no line starts or ends.
    const bool insidePair = pairFirst_ != 0 && (before & pairFirst_) != 0 && (after & pairSecond_) != 0;
    switch (op) {
        case OpBol: return (before & kEdge) != 0;
        case OpEol: return (after & kEdge) != 0;
        case OpBolML: return (before & kEdge) != 0 || ((before & (kCr | kLf)) != 0 && !insidePair);
        case OpEolML: return (after & kEdge) != 0 || ((after & (kCr | kLf)) != 0 && !insidePair);
        case OpBound: return ((before & kWord) != 0) != ((after & kWord) != 0);
        case OpNotBound: return ((before & kWord) != 0) == ((after & kWord) != 0);
        default: return false;
    }
}

void LazyDfa::NewMark() {
    if (++gen_ == 0) {
        std::fill(marks_.begin(), marks_.end(), 0u);
        gen_ = 1;
    }
}

void LazyDfa::BuildReverseEdges() {
    // Counted, then filled: the empty steps into each instruction at [pc], the consuming
    // instructions into it at [n + pc].
    const std::vector<NfaInst>& insts = nfa_->insts;
    const std::size_t n = insts.size();
    intoAt_.assign(2 * n + 1, 0);
    const auto each = [&](const auto& edge) {
        for (std::size_t i = 0; i < n; ++i) {
            const NfaInst& in = insts[i];
            const auto pc = static_cast<std::int32_t>(i);
            if (IsConsuming(in.op)) {
                edge(n + static_cast<std::size_t>(in.out), pc);
            } else if (in.op != NfaMatch) {
                edge(static_cast<std::size_t>(in.out), pc);
                if (in.op == NfaSplit)
                    edge(static_cast<std::size_t>(in.out1), pc);
            }
        }
    };
    each([&](std::size_t to, std::int32_t) { ++intoAt_[to + 1]; });
    for (std::size_t i = 1; i <= 2 * n; ++i)
        intoAt_[i] += intoAt_[i - 1];
    into_.resize(static_cast<std::size_t>(intoAt_[2 * n]));
    std::vector<std::int32_t> fill(intoAt_.begin(), intoAt_.end() - 1);
    each([&](std::size_t to, std::int32_t pc) { into_[static_cast<std::size_t>(fill[to]++)] = pc; });
}

std::int32_t LazyDfa::LoopRestOf(std::int32_t pc, bool* any) const {
    const NfaInst& in = nfa_->insts[static_cast<std::size_t>(pc)];
    if (in.op != NfaSplit)
        return -1;
    const NfaInst& body = nfa_->insts[static_cast<std::size_t>(in.out)];
    if ((body.op != NfaAnyLine && body.op != NfaAny) || body.out != pc)
        return -1;
    if (any != nullptr)
        *any = body.op == NfaAny;
    return in.out1;
}

std::int32_t LazyDfa::Entry(const Automaton& a, std::int32_t offset) const {
    const State& s = a.states[static_cast<std::size_t>(offset) >> shift_];
    return (s.flags & kMatched) != 0 || s.pcs.empty() || s.accel || s.escapesPending || s.rest >= 0 ? -offset : offset;
}

std::uint64_t LazyDfa::StateHash(const State& s) {
    constexpr std::uint64_t kMul = 0x9E3779B97F4A7C15u;
    std::uint64_t h = (std::uint64_t{s.ctx} << 8 | s.flags) * kMul;
    for (const std::int32_t pc : s.pcs)
        h = (h ^ static_cast<std::uint32_t>(pc)) * kMul;
    return h ^ (h >> 29);
}

std::int32_t LazyDfa::Automaton::Find(const State& s, std::uint64_t hash) const {
    if (table.empty())
        return 0;
    const std::size_t mask = table.size() - 1;
    for (std::size_t i = hash & mask; table[i] != 0; i = (i + 1) & mask) {
        const State& t = states[static_cast<std::size_t>(table[i])];
        if (t.hash == hash && t.ctx == s.ctx && t.flags == s.flags && t.pcs == s.pcs)
            return table[i];
    }
    return 0;
}

void LazyDfa::Automaton::Index(std::int32_t number) {
    if (2 * states.size() > table.size()) {
        // Grown to hold twice the states: every state again.
        table.assign(std::max<std::size_t>(16, 2 * table.size()), 0);
        for (std::size_t k = 1; k < states.size(); ++k)
            if (static_cast<std::int32_t>(k) != number)
                Index(static_cast<std::int32_t>(k));
    }
    const std::size_t mask = table.size() - 1;
    std::size_t i = states[static_cast<std::size_t>(number)].hash & mask;
    while (table[i] != 0)
        i = (i + 1) & mask;
    table[i] = number;
}

std::int32_t LazyDfa::Intern(Automaton& a, State& s, std::size_t pos) {
    const std::uint64_t hash = StateHash(s);
    if (const std::int32_t k = a.Find(s, hash); k != 0)
        return Entry(a, static_cast<std::int32_t>(static_cast<std::size_t>(k) << shift_));
    // What a state costs: its transitions, the pcs held twice, the rest.
    const std::size_t keyBytes = 2 + s.pcs.size() * sizeof(std::int32_t);
    const auto stride = std::size_t{1} << shift_;
    const std::size_t cost = stride * sizeof(std::int32_t) + 2 * keyBytes + sizeof(State) + 64;
    if (a.states.size() > 1 && a.bytes + cost > cacheBytes_) {
        // Full: start afresh, unless the last flush of this search was so recent that the
        // states hardly pay for themselves (then the Pike VM is the quicker).
        const std::size_t since = pos > a.flushPos ? pos - a.flushPos : a.flushPos - pos;
        if (a.searchFlushes > 0 && since < 10 * a.flushStates)
            return 0;
        a.flushStates = a.states.size();
        a.flushPos = pos;
        ++a.searchFlushes;
        ++a.flushes;
        a.Clear();
    }
    if (a.states.empty()) {
        // Room for the states of a short search at once.
        constexpr std::size_t kFirstRoom = 16;
        a.states.reserve(kFirstRoom);
        a.trans.reserve(kFirstRoom * stride);
        a.states.emplace_back();
    }
    if (a.states.size() * stride > 0x7FFFFFFF - stride)
        return 0;
    const auto offset = static_cast<std::int32_t>(a.states.size() * stride);
    // Small alphabets only: each class costs a closure.
    constexpr int kEscapeClasses = 16;
    const bool forward = !a.reverse && !a.anchoredRest;
    // What follows from ctx, flags and pcs, set afresh (s may be a work state).
    s.rest = forward && !s.pcs.empty() ? LoopRestOf(s.pcs[0]) : -1;
    s.accel = s.escapesPending = false;
    s.escapes = s.looks = 0;
    if (forward && classes_ <= kEscapeClasses && !s.pcs.empty() && (s.flags & kMatched) == 0) {
        // A loop over "." is looked at anyway: its escapes at once.
        if (s.rest >= 0)
            FindEscapes(s);
        else
            s.escapesPending = true;
    }
    s.hash = hash;
    a.states.push_back(s);  // a copy: s is often a work state that keeps its room
    a.trans.resize(a.states.size() * stride, 0);
    a.Index(static_cast<std::int32_t>(a.states.size() - 1));
    a.bytes += cost;
    ++a.built;
    return Entry(a, offset);
}

std::int32_t LazyDfa::Kept(Automaton& a, std::int32_t& kept, State&& s, std::size_t pos) {
    if (kept == 0) {
        const std::int32_t e = Intern(a, s, pos);
        if (e == 0)
            return 0;
        kept = e;  // after Intern: a flush empties the kept entries
    }
    return kept;
}

std::int32_t LazyDfa::Quiet(Automaton& a, std::uint8_t ctx, std::size_t pos) {
    if (a.quiet[ctx] != 0)
        return a.quiet[ctx];
    State s;
    s.ctx = ctx;
    s.flags = kRestart;
    return Kept(a, a.quiet[ctx], std::move(s), pos);
}

std::int32_t LazyDfa::First(Automaton& a, std::uint8_t ctx, std::size_t pos) {
    if (a.first[ctx] != 0)
        return a.first[ctx];
    State s;
    s.pcs.push_back(a.reverse ? matchPc_ : nfa_->start);
    s.ctx = ctx;
    return Kept(a, a.first[ctx], std::move(s), pos);
}

std::int32_t LazyDfa::AfterLead(Automaton& a, std::uint8_t ctx, std::size_t pos) {
    if (a.afterLead[ctx] != 0)
        return a.afterLead[ctx];
    const std::uint64_t flushes = a.flushes;
    // A state whose escapes are still to be found is plain here.
    const auto plain = [&](std::int32_t x) {
        return x < 0 && a.states[static_cast<std::size_t>(-x) >> shift_].escapesPending ? -x : x;
    };
    std::int32_t e = plain(First(a, ctx, pos));
    for (std::size_t i = 0; i < lead_.size() && e > 0; ++i) {
        const int k = asciiClass_[static_cast<unsigned char>(lead_[i])];
        const std::int32_t t = a.trans[static_cast<std::size_t>(e + k)];
        e = plain(t != 0 ? t : Step(a, e, k, pos));
    }
    // A flush on the way emptied the kept entries: only the usual start then.
    if (a.flushes != flushes)
        return 0;
    // Where a state on the way needs a look (dead, a match, a skip), the attempt reads
    // the literal.
    a.afterLead[ctx] = e > 0 ? e : kNoLead;
    return a.afterLead[ctx];
}

void LazyDfa::CloseForward(std::int32_t pc0, std::uint8_t before, std::uint8_t after) {
    const std::vector<NfaInst>& insts = nfa_->insts;
    stack_.clear();
    stack_.push_back(pc0);
    while (!stack_.empty()) {
        std::int32_t pc = stack_.back();
        stack_.pop_back();
        for (;;) {
            auto& m = marks_[static_cast<std::size_t>(pc)];
            if (m == gen_)
                break;
            m = gen_;
            const NfaInst& in = insts[static_cast<std::size_t>(pc)];
            if (in.op == NfaJump || in.op == NfaSave) {
                pc = in.out;
                continue;
            }
            if (in.op == NfaSplit) {
                stack_.push_back(in.out1);
                pc = in.out;
                continue;
            }
            if (in.op == NfaAssert) {
                if (!Holds(static_cast<std::uint8_t>(in.a), before, after))
                    break;
                pc = in.out;
                continue;
            }
            closure_.push_back(pc);
            break;
        }
    }
}

void LazyDfa::CloseReverse(std::int32_t pc0, std::uint8_t before, std::uint8_t after) {
    const std::vector<NfaInst>& insts = nfa_->insts;
    stack_.clear();
    stack_.push_back(pc0);
    while (!stack_.empty()) {
        const std::int32_t pc = stack_.back();
        stack_.pop_back();
        auto& m = marks_[static_cast<std::size_t>(pc)];
        if (m == gen_)
            continue;
        m = gen_;
        closure_.push_back(pc);
        const auto to = static_cast<std::size_t>(pc);
        for (std::int32_t e = intoAt_[to]; e < intoAt_[to + 1]; ++e) {
            const std::int32_t h = into_[static_cast<std::size_t>(e)];
            const NfaInst& in = insts[static_cast<std::size_t>(h)];
            if (in.op == NfaAssert && !Holds(static_cast<std::uint8_t>(in.a), before, after))
                continue;
            stack_.push_back(h);
        }
    }
}

std::int32_t LazyDfa::Step(Automaton& a, std::int32_t offset, int k, std::size_t pos) {
    State& next = next_;
    next.pcs.clear();
    Successor(a.states[static_cast<std::size_t>(offset) >> shift_], a.reverse, k, next);
    const std::uint64_t flushes = a.flushes;
    std::int32_t target = Intern(a, next, pos);
    // After a flush the source state is gone: only the target is kept.
    if (target == 0 || a.flushes != flushes)
        return target;
    if (target < 0) {
        // Within one loop's states the search looks again only where they need it.
        const State& from = a.states[static_cast<std::size_t>(offset) >> shift_];
        const State& to = a.states[static_cast<std::size_t>(-target) >> shift_];
        if (to.rest >= 0 && from.rest == to.rest && from.pcs[0] == to.pcs[0] && (to.flags & kMatched) == 0 && !to.accel)
            target = -target;
    }
    a.trans[static_cast<std::size_t>(offset) + static_cast<std::size_t>(k)] = target;
    return target;
}

void LazyDfa::FindEscapes(State& s) {
    // The classes whose character leaves the state.
    int leaving[3];
    int n = 0;
    State& next = escapeNext_;
    for (int k = 0; k < classes_; ++k) {
        next.pcs.clear();
        Successor(s, false, k, next);
        if (next.pcs == s.pcs && next.ctx == s.ctx && next.flags == s.flags)
            continue;
        if (n == 3)
            return;
        leaving[n++] = k;
    }
    // Those classes must hold ASCII bytes alone (no NUL, which has its own class), three
    // at most: a character beyond ASCII then never leaves, and its bytes never match.
    const auto leaves = [&](int k) { return std::find(leaving, leaving + n, k) != leaving + n; };
    for (const std::uint16_t k : boundClass_)
        if (leaves(k))
            return;
    unsigned char bytes[3];
    int count = 0;
    for (int b = 1; b < 128; ++b)
        if (leaves(asciiClass_[b])) {
            if (count == 3)
                return;
            bytes[count++] = static_cast<unsigned char>(b);
        }
    s.accel = true;
    s.escapes = static_cast<std::uint8_t>(count);
    std::copy(bytes, bytes + count, s.escape);
}

void LazyDfa::Successor(const State& s, bool reverse, int k, State& next) {
    const std::vector<NfaInst>& insts = nfa_->insts;
    const std::size_t n = insts.size();
    bool matched = false;
    {
        NewMark();
        closure_.clear();
        if (!reverse) {
            // The threads in priority order, then a new start at the lowest; a match cuts
            // every thread below it.
            const std::uint8_t before = s.ctx, after = classCtx_[static_cast<std::size_t>(k)];
            for (const std::int32_t pc : s.pcs)
                CloseForward(pc, before, after);
            if ((s.flags & kRestart) != 0)
                CloseForward(nfa_->start, before, after);
            for (const std::int32_t pc : closure_) {
                const NfaInst& in = insts[static_cast<std::size_t>(pc)];
                if (in.op == NfaMatch) {
                    matched = true;
                    break;
                }
                if (k < classes_ && Accepts(pc, k)) {
                    auto& m = marks_[n + static_cast<std::size_t>(in.out)];
                    if (m != gen_) {
                        m = gen_;
                        next.pcs.push_back(in.out);
                    }
                }
            }
            next.ctx = after;
            next.flags = static_cast<std::uint8_t>(((s.flags & kRestart) != 0 && !matched ? kRestart : 0) |
                                                   (matched ? kMatched : 0));
        } else {
            // Back from the end: every instruction from which the rest of a match follows.
            const std::uint8_t before = classCtx_[static_cast<std::size_t>(k)], after = s.ctx;
            for (const std::int32_t pc : s.pcs)
                CloseReverse(pc, before, after);
            matched = marks_[static_cast<std::size_t>(nfa_->start)] == gen_;
            if (k < classes_)
                for (const std::int32_t pc : closure_)
                    for (std::int32_t e = intoAt_[n + static_cast<std::size_t>(pc)];
                         e < intoAt_[n + static_cast<std::size_t>(pc) + 1]; ++e) {
                        const std::int32_t i = into_[static_cast<std::size_t>(e)];
                        auto& m = marks_[n + static_cast<std::size_t>(i)];
                        if (m != gen_ && Accepts(i, k)) {
                            m = gen_;
                            next.pcs.push_back(i);
                        }
                    }
            std::sort(next.pcs.begin(), next.pcs.end());
            next.ctx = before;
            next.flags = matched ? kMatched : 0;
        }
    }
}

LazyDfa::Answer LazyDfa::Find(std::string_view in, std::size_t from, std::size_t lastStart, bool onlyFrom,
                              StartPositions& starts, std::size_t& clean, std::size_t& start, std::size_t& end,
                              int before, int after) {
    if (!usable_)
        return Answer::GiveUp;
    edgeBefore_ = before;
    edgeAfter_ = after;
    std::size_t floor = from;
    start = kUnsetPos;
    skipped_ = 0;
    const Answer a = Forward(in, from, lastStart, onlyFrom, starts, start, floor, end);
    if (a != Answer::Match && a != Answer::NoMatch)
        return a;
    // The stretches the search jumped or passed over were not read: a NUL there cuts the
    // text before the match or where the search passed it (and the reverse search must
    // not read it).
    const std::size_t upTo = std::max(a == Answer::Match ? end : 0, skipped_);
    if (upTo > clean) {
        if (std::memchr(in.data() + clean, 0, upTo - clean) != nullptr)
            return Answer::Nul;
        clean = upTo;
    }
    if (a == Answer::NoMatch)
        return a;
    if (onlyFrom) {
        start = from;
        return a;
    }
    if (start != kUnsetPos)
        return a;
    return Reverse(in, floor, end, start);
}

namespace {

// Looks at a state before its escape bytes are found.
constexpr std::uint8_t kLooksBeforeEscapes = 8;
// Bytes an attempt from one start may read without a match before the search goes on
// without an anchor from there (fewer until attempts have spared some reverse searches):
// a long failing attempt is then read at most twice.
constexpr std::size_t kAttemptBytes = 4096, kFirstAttemptBytes = 256;
// What a reverse search costs beyond its bytes, in bytes read.
constexpr std::size_t kSpareCall = 32;

}  // namespace

std::int32_t LazyDfa::Jump(Scan& f, std::size_t at) {
    // At a possible start with nothing alive: an anchored attempt there, which needs no
    // reverse search when it matches (the starts are tried in order, each one at most
    // once, so the first that matches is the leftmost); where it would read again what an
    // attempt read, the search runs unanchored from there.
    read_ += f.pos - f.countedFrom;
    if (at < f.reach)
        reread_ += f.reach - at;
    f.pos = f.countedFrom = at;
    const std::uint8_t ctx = ContextBefore(f.in, f.pos);
    // Attempts stop where, for this pattern, they read again more than they spare the
    // reverse search.
    if (at < f.reach || reread_ > spared_ + kAttemptBytes) {
        f.attempt = Scan::kNone;
        f.stop = f.n;
        *f.floor = f.pos;
        return Quiet(fwd_, ctx, f.pos);
    }
    f.attempt = f.pos;
    // Short while the pattern's attempts have spared little.
    const std::size_t allowance =
        static_cast<std::size_t>(std::min<std::uint64_t>(kAttemptBytes, kFirstAttemptBytes + spared_));
    f.stop = f.n - f.pos > allowance ? f.pos + allowance : f.n;
    if (f.afterLead) {
        if (const std::int32_t e = AfterLead(fwd_, ctx, f.pos); e > 0) {
            f.pos += lead_.size();
            return e;
        }
    }
    return First(fwd_, ctx, f.pos);
}

LazyDfa::Flow LazyDfa::GoOn(Scan& f, std::size_t at, Answer& answer) {
    if (at == Scan::kNone || at > f.lastStart || at > f.n) {
        answer = Answer::NoMatch;
        return Flow::Answered;
    }
    const std::int32_t q = Jump(f, at);
    if (q == 0) {
        answer = Answer::GiveUp;
        return Flow::Answered;
    }
    return Enter(f, q);
}

LazyDfa::Flow LazyDfa::Stretch(Scan& f, Answer& answer) {
    Automaton& a = fwd_;
    const unsigned char* text = f.text;
    {
        // The common run: ASCII bytes through built transitions to plain states.
        const std::int32_t* trans = a.trans.data();
        std::size_t pos = f.pos;
        std::int32_t s = f.s;
        while (pos < f.stop && text[pos] < 0x80) {
            const std::int32_t t = trans[s + asciiClass_[text[pos]]];
            if (t <= 0)
                break;
            s = t;
            ++pos;
        }
        f.pos = pos;
        f.s = s;
    }
    if (f.pos >= f.stop) {
        if (f.stop >= f.n)
            return Flow::End;
        // The attempt ran long: on without an anchor from its start.
        f.reach = f.pos;
        const std::int32_t q = Jump(f, f.attempt);
        if (q == 0) {
            answer = Answer::GiveUp;
            return Flow::Answered;
        }
        return Enter(f, q);
    }
    const auto b = text[f.pos];
    std::size_t len = 1;
    const int k = b < 0x80 ? asciiClass_[b] : ClassOf(utf8::Decode(f.in, f.pos, len));
    std::size_t via = static_cast<std::size_t>(f.s) + static_cast<std::size_t>(k);
    std::int32_t t = a.trans[via];
    if (t == 0) {
        if (k > classes_) {
            answer = Answer::Nul;
            return Flow::Answered;
        }
        const std::uint64_t flushes = a.flushes;
        t = Step(a, f.s, k, f.pos);
        if (t == 0) {
            answer = Answer::GiveUp;
            return Flow::Answered;
        }
        if (a.flushes != flushes)
            via = kNoVia;  // the state we came from is gone
    }
    f.pos += len;
    if (t > 0) {
        f.s = t;
        return Flow::Next;
    }
    f.s = -t;
    return Look(f, len, via, answer);
}

LazyDfa::Flow LazyDfa::Ahead(Scan& f, const State& st) {
    // A state that jumps to the few bytes leaving it reads the line as fast.
    if (st.rest >= 0 && !st.accel && f.pos >= f.restDone) {
        std::size_t end = kUnsetPos;
        if (LoopRest(f, st, end)) {
            f.matchEnd = end;
            return Flow::Finished;
        }
    }
    if (st.accel && f.pos < f.n) {
        // Every character but a few bytes keeps the state: on to the next of them (the
        // bytes passed over are looked at for a NUL when the search ends). They are
        // not read, so they count nothing against an attempt's allowance.
        const std::size_t from = f.pos;
        f.pos = st.escapes == 0 ? f.n : FindAny(f.text, from, f.n, st.escape, st.escapes);
        skipped_ = std::max(skipped_, f.pos);
        f.stop = f.n - f.stop > f.pos - from ? f.stop + (f.pos - from) : f.n;
    }
    return Flow::Next;
}

LazyDfa::Flow LazyDfa::Enter(Scan& f, std::int32_t q) {
    f.s = q < 0 ? -q : q;
    if (q > 0)
        return Flow::Next;
    // A start whose state skips or ends its loop at once (one that begins with ".*").
    State& st = fwd_.states[static_cast<std::size_t>(f.s) >> shift_];
    if (st.pcs.empty())
        return Flow::Next;
    if (st.escapesPending) {
        if (++st.looks < kLooksBeforeEscapes)
            return Flow::Next;
        st.escapesPending = false;
        FindEscapes(st);
        // A plain state once its escapes are known: the kept starts need no look again.
        if (const std::int32_t e = Entry(fwd_, f.s); e > 0)
            for (std::int32_t& kept : fwd_.first)
                if (kept == -e)
                    kept = e;
    }
    return Ahead(f, st);
}

LazyDfa::Flow LazyDfa::Look(Scan& f, std::size_t len, std::size_t via, Answer& answer) {
    State& st = fwd_.states[static_cast<std::size_t>(f.s) >> shift_];
    if (st.escapesPending) {
        if (++st.looks < kLooksBeforeEscapes)
            return Flow::Next;
        st.escapesPending = false;
        FindEscapes(st);
    }
    if ((st.flags & kMatched) != 0) {
        f.matchEnd = f.pos - len;
        f.stop = f.n;
    } else if (!st.pcs.empty() && !st.accel && st.rest < 0) {
        // A plain state once its escapes are known: the way here needs no look again.
        if (via != kNoVia)
            fwd_.trans[via] = f.s;
        return Flow::Next;
    }
    if (!st.pcs.empty())
        return Ahead(f, st);
    std::size_t at;
    if ((st.flags & kRestart) == 0) {
        // Dead: the match found is the answer, else the attempt failed.
        if (f.matchEnd != kUnsetPos || f.attempt == Scan::kNone)
            return Flow::Finished;
        f.reach = f.pos;
        at = f.starts->Next();
    } else {
        // Quiet: no thread alive, so the search may jump to the next possible start.
        if (f.pos > f.lastStart) {
            answer = Answer::NoMatch;
            return Flow::Answered;
        }
        f.starts->SkipTo(f.pos);
        at = f.starts->Next();
        *f.floor = f.pos;
    }
    return GoOn(f, at, answer);
}

bool LazyDfa::LoopRest(Scan& f, const State& st, std::size_t& end) {
    // On a short line the plain search is as quick.
    constexpr std::size_t kShortLine = 256;
    const std::size_t pos = f.pos;
    f.restDone = f.n + 1;
    if (f.n - pos < kShortLine)
        return false;
    const unsigned char* text = f.text;
    static constexpr unsigned char kLineEnds[3] = {'\r', '\n', 0};
    bool any = false;
    LoopRestOf(st.pcs[0], &any);
    const std::size_t lineEnd = any ? FindAny(text, pos, f.n, kLineEnds + 2, 1) : FindAny(text, pos, f.n, kLineEnds, 3);
    if (lineEnd < f.n && text[lineEnd] == 0)
        return false;
    // Not before the line's end again: the loop's thread lives until there.
    f.restDone = lineEnd + 1;
    if (lineEnd - pos < kShortLine)
        return false;
    Automaton& a = rest_;
    a.searchFlushes = 0;
    a.flushPos = pos;
    if (restPc_ != st.rest) {
        restPc_ = st.rest;
        std::fill(std::begin(a.first), std::end(a.first), 0);
        for (RestStart& r : restStarts_)
            r.built = false;
    }
    // Each start of the rest from the line's end back: the first that matches is the
    // loop's last exit. Most die at their first character, which the masks tell.
    std::size_t work = 0;
    const std::size_t budget = lineEnd - pos + 64;
    for (std::size_t m = lineEnd;;) {
        while (m > pos && m < f.n && text[m] < 0x80 && text[m - 1] < 0x80) {
            const RestStart& r = restStarts_[byteCtx_[text[m - 1]]];
            if (!r.built || ((r.dead[text[m] >> 6] >> (text[m] & 63)) & 1) == 0)
                break;
            --m;
        }
        const std::uint8_t ctx = ContextBefore(f.in, m);
        if (!restStarts_[ctx].built && !BuildRestStart(ctx, m))
            return false;
        const std::int32_t first = a.first[ctx] != 0 ? a.first[ctx] : Kept(a, a.first[ctx], RestState(ctx), m);
        if (first == 0)
            return false;
        if (!RunRest(f.in, first, m, work, budget, end))
            return false;
        if (end != kUnsetPos) {
            read_ += lineEnd - m + work;
            return true;
        }
        if (m == pos)
            break;
        if (text[m - 1] < 0x80) {
            --m;
        } else {
            std::size_t len;
            DecodeBack(f.in, m, pos, len);
            m -= len;
        }
    }
    read_ += lineEnd - pos + work;
    return false;
}

LazyDfa::State LazyDfa::RestState(std::uint8_t ctx) const {
    State s;
    s.pcs.push_back(restPc_);
    s.ctx = ctx;
    return s;
}

bool LazyDfa::BuildRestStart(std::uint8_t ctx, std::size_t pos) {
    Automaton& a = rest_;
    const std::uint64_t flushes = a.flushes;
    const std::int32_t first = a.first[ctx] != 0 ? a.first[ctx] : Kept(a, a.first[ctx], RestState(ctx), pos);
    if (first == 0)
        return false;
    RestStart& r = restStarts_[ctx];
    r.dead[0] = r.dead[1] = 0;
    const std::int32_t s = first < 0 ? -first : first;
    for (int b = 1; b < 128; ++b) {
        const int k = asciiClass_[b];
        std::int32_t t = a.trans[static_cast<std::size_t>(s + k)];
        if (t == 0)
            t = Step(a, s, k, pos);
        // A flush took the start away: no mask this time.
        if (t == 0 || a.flushes != flushes)
            return false;
        const State& x = a.states[static_cast<std::size_t>(t < 0 ? -t : t) >> shift_];
        if (x.pcs.empty() && (x.flags & kMatched) == 0)
            r.dead[b >> 6] |= std::uint64_t{1} << (b & 63);
    }
    r.built = true;
    return true;
}

bool LazyDfa::RunRest(std::string_view in, std::int32_t s, std::size_t at, std::size_t& work, std::size_t budget,
                      std::size_t& end) {
    Automaton& a = rest_;
    const auto* text = reinterpret_cast<const unsigned char*>(in.data());
    const std::size_t n = in.size();
    end = kUnsetPos;
    s = s < 0 ? -s : s;
    for (std::size_t p = at;;) {
        std::size_t len = 1;
        int k = EdgeClass(edgeAfter_);
        if (p < n) {
            const auto b = text[p];
            k = b < 0x80 ? asciiClass_[b] : ClassOf(utf8::Decode(in, p, len));
            if (k > classes_)
                return false;  // a NUL: the usual search answers
        }
        std::int32_t t = a.trans[static_cast<std::size_t>(s + k)];
        if (t == 0) {
            t = Step(a, s, k, p);
            if (t == 0)
                return false;
        }
        if (t < 0) {
            t = -t;
            const State& x = a.states[static_cast<std::size_t>(t) >> shift_];
            if ((x.flags & kMatched) != 0)
                end = p;
            if (x.pcs.empty())
                return true;
        }
        if (p >= n)
            return true;
        p += len;
        s = t;
        if (++work > budget)
            return false;
    }
}

LazyDfa::Flow LazyDfa::TextEnd(Scan& f, Answer& answer) {
    // A match may end at the end of the text.
    const int k = EdgeClass(edgeAfter_);
    std::int32_t t = fwd_.trans[static_cast<std::size_t>(f.s + k)];
    if (t == 0) {
        t = Step(fwd_, f.s, k, f.n);
        if (t == 0) {
            answer = Answer::GiveUp;
            return Flow::Answered;
        }
    }
    const std::int32_t o = t < 0 ? -t : t;
    if ((fwd_.states[static_cast<std::size_t>(o) >> shift_].flags & kMatched) != 0)
        f.matchEnd = f.n;
    if (f.matchEnd != kUnsetPos || f.attempt == Scan::kNone)
        return Flow::Finished;
    // An attempt that failed at the end: the later starts, unanchored.
    f.reach = f.n + 1;
    return GoOn(f, f.starts->Next(), answer);
}

LazyDfa::Answer LazyDfa::Forward(std::string_view in, std::size_t from, std::size_t lastStart, bool onlyFrom,
                                 StartPositions& starts, std::size_t& start, std::size_t& floor, std::size_t& end) {
    fwd_.searchFlushes = 0;
    fwd_.flushPos = from;
    Scan f;
    f.in = in;
    f.text = reinterpret_cast<const unsigned char*>(in.data());
    f.n = f.stop = in.size();
    f.lastStart = lastStart;
    f.starts = &starts;
    f.floor = &floor;
    f.pos = f.countedFrom = from;
    // Every start holds the leading literal: attempts begin after it.
    f.afterLead = !lead_.empty() && starts.Leading().data() == lead_.data();
    // The bytes read, counted by stretches between jumps.
    struct Counted {
        std::uint64_t& total;
        const Scan& f;
        ~Counted() { total += f.pos - f.countedFrom; }
    } counted{read_, f};
    Answer answer = Answer::NoMatch;
    Flow flow;
    if (onlyFrom) {
        const std::int32_t q = First(fwd_, ContextBefore(in, from), from);
        if (q == 0)
            return Answer::GiveUp;
        flow = Enter(f, q);
    } else {
        // Nothing alive yet: go to the first possible start.
        starts.SkipTo(from);
        flow = GoOn(f, starts.Next(), answer);
        if (flow == Flow::Answered)
            return answer;
    }
    while (flow != Flow::Finished) {
        flow = f.pos < f.n ? Stretch(f, answer) : Flow::End;
        if (flow == Flow::End)
            flow = TextEnd(f, answer);
        if (flow == Flow::Answered)
            return answer;
    }
    if (f.matchEnd == kUnsetPos)
        return Answer::NoMatch;
    end = f.matchEnd;
    if (f.attempt != Scan::kNone) {
        start = f.attempt;
        spared_ += f.matchEnd - f.attempt + kSpareCall;
    }
    return Answer::Match;
}

LazyDfa::Answer LazyDfa::Reverse(std::string_view in, std::size_t from, std::size_t end, std::size_t& start) {
    if (intoAt_.empty())
        BuildReverseEdges();
    Automaton& a = rev_;
    a.searchFlushes = 0;
    a.flushPos = end;
    const std::int32_t cur = First(a, ContextAt(in, end), end);
    if (cur == 0)
        return Answer::GiveUp;
    std::int32_t s = cur < 0 ? -cur : cur;
    std::size_t p = end;
    std::size_t best = kUnsetPos;
    const auto* text = reinterpret_cast<const unsigned char*>(in.data());
    for (;;) {
        {
            // The common run: ASCII bytes through built transitions to plain states.
            const std::int32_t* trans = a.trans.data();
            while (p > from && text[p - 1] < 0x80) {
                std::int32_t t = trans[s + asciiClass_[text[p - 1]]];
                if (t < 0) {
                    // A start: kept unless the state is dead too.
                    t = -t;
                    if (a.states[static_cast<std::size_t>(t) >> shift_].pcs.empty())
                        break;
                    best = p;
                } else if (t == 0) {
                    break;
                }
                s = t;
                --p;
            }
        }
        int k;
        std::size_t len = 0;
        if (p == from) {
            // The floor: the character before it only tells the zero-width tests.
            if (p == 0) {
                k = EdgeClass(edgeBefore_);
            } else {
                std::size_t l;
                k = ClassOf(DecodeBack(in, p, 0, l));
            }
        } else {
            k = ClassOf(DecodeBack(in, p, from, len));
        }
        std::int32_t t = a.trans[static_cast<std::size_t>(s + k)];
        if (t == 0) {
            t = Step(a, s, k, p);
            if (t == 0)
                return Answer::GiveUp;
        }
        const std::int32_t o = t < 0 ? -t : t;
        if (t < 0) {
            const State& st = a.states[static_cast<std::size_t>(o) >> shift_];
            if ((st.flags & kMatched) != 0)
                best = p;
            if (st.pcs.empty())
                break;
        }
        if (p == from)
            break;
        p -= len;
        s = o;
    }
    read_ += end - p;
    if (best == kUnsetPos)
        return Answer::GiveUp;  // not reached: the forward search found a match
    start = best;
    return Answer::Match;
}

}  // namespace regexpr
