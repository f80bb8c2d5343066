// Tested by tests/core/regex/regexprmatch_test.cpp and regexpr_pcre_test.cpp
#pragma once

// A lazily built DFA in front of the linear matcher. A forward automaton over classes of
// characters finds whether there is a match and where the leftmost-first one ends; a
// reverse automaton run back from that end finds where it starts. The Pike VM then only
// fills the groups' slots, over the match itself. States are sets of NFA instructions,
// built when first reached and kept in a cache of fixed size that is emptied when full.
//
// The zero-width tests (^ $ \A \Z \b \B) depend on the characters on both sides of a
// position: the character before is kept in the state, the one after is the character the
// transition reads. That holds when line breaks are CR and LF (alone or as a pair of the
// two); with another paired separator a pattern with line tests or "." stays with the
// Pike VM.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/regex/RegExprMatch.h"
#include "core/regex/RegExprProgram.h"

namespace regexpr {

class LazyDfa {
public:
    // Nul: the search met a NUL byte, or its match does not end before one; the caller
    // cuts the text at its first NUL and asks again.
    enum class Answer { Match, NoMatch, GiveUp, Nul };

    // Takes the program and separators; false when the DFA cannot answer for them. The
    // states are kept while both stay (across texts).
    bool Prepare(const Program& p, const LineSeps& seps, std::size_t cacheBytes);
    // The leftmost-first match starting at from or later (only at from when onlyFrom), no
    // start after lastStart; start positions come from starts (where the search may jump
    // when no thread is alive). GiveUp: the cache thrashed, the Pike VM must answer.
    // The text may go on past a NUL byte: no NUL stands before clean, which a match
    // moves on to its end (a search that never reads a NUL answers as on the cut text
    // when its match ends before the first NUL).
    // before and after: the bytes just outside in when it is part of a longer text, -1
    // at that text's own edges (see TRegExpr::SetInputEdges).
    Answer Find(std::string_view in, std::size_t from, std::size_t lastStart, bool onlyFrom, StartPositions& starts,
                std::size_t& clean, std::size_t& start, std::size_t& end, int before = -1, int after = -1);
    // Times a cache was emptied since Prepare built the DFA.
    std::uint64_t Flushes() const { return fwd_.flushes + rev_.flushes + rest_.flushes; }
    // States built since Prepare built the DFA.
    std::uint64_t StatesBuilt() const { return fwd_.built + rev_.built + rest_.built; }
    // Bytes the searches read since Prepare built the DFA (the text between the starts
    // they jumped to is not counted).
    std::uint64_t BytesRead() const { return read_; }

private:
    // Context bits of the character on one side of a position.
    enum : std::uint8_t { kEdge = 1, kWord = 2, kCr = 4, kLf = 8 };
    // State flags.
    enum : std::uint8_t { kRestart = 1, kMatched = 2 };

    struct State {
        std::vector<std::int32_t> pcs;  // forward: in priority order; reverse: sorted
        std::uint8_t ctx = 0;
        std::uint8_t flags = 0;
        // Forward, when accel is set: the ASCII bytes (none to three) that leave the state,
        // every other character keeping it. The search jumps to the next of them.
        bool accel = false;
        // The escape bytes are found once the search has looked at the state so often
        // (most states are passed a few times only): until then it is looked at each time.
        bool escapesPending = false;
        std::uint8_t looks = 0;
        std::uint8_t escapes = 0;
        unsigned char escape[3] = {};
        // Forward: the rest of the pattern after a greedy loop over "." when the state's
        // first thread stands in that loop, else -1 (see LoopRest).
        std::int32_t rest = -1;
        std::uint64_t hash = 0;  // StateHash, once interned
    };
    // Transition entries: 0 not built; above 0 the offset of a plain state; below 0 minus
    // the offset of a state the search must look at (a match, dead or quiet state).
    struct Automaton {
        bool reverse = false;
        bool anchoredRest = false;  // runs the rest of the pattern from one instruction
        std::vector<State> states;  // [0] unused, so that offsets are above 0
        std::vector<std::int32_t> trans;
        // The states' numbers by their hash (open addressing; 0 empty).
        std::vector<std::int32_t> table;
        std::size_t bytes = 0;
        std::uint64_t flushes = 0;
        std::uint64_t built = 0;
        // The position of the last flush in the current search and the states then.
        std::size_t flushPos = 0;
        std::size_t flushStates = 0;
        std::uint64_t searchFlushes = 0;
        std::int32_t quiet[16] = {};  // quiet state by context, 0 not built
        std::int32_t first[16] = {};  // the state of one thread at the start, by context
        // The state after the leading literal read from first, by context; kNoLead where
        // it is not a plain state.
        std::int32_t afterLead[16] = {};
        void Clear();
        // The number of the state equal to s (whose StateHash is hash), 0 none.
        std::int32_t Find(const State& s, std::uint64_t hash) const;
        // Enters the state of that number in the table.
        void Index(std::int32_t number);
    };
    static std::uint64_t StateHash(const State& s);

    bool BuildAlphabet();
    int ClassOf(char32_t c) const;
    // Context bits of the character before pos and at pos (the edge outside the text).
    std::uint8_t ContextBefore(std::string_view in, std::size_t pos) const;
    std::uint8_t ContextAt(std::string_view in, std::size_t pos) const;
    std::uint8_t ByteContext(char c) const;
    // The word, CR and LF bits of a character.
    static std::uint8_t CharContext(char32_t c) {
        const bool word = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
        return static_cast<std::uint8_t>((word ? kWord : 0) | (c == '\r' ? kCr : 0) | (c == '\n' ? kLf : 0));
    }
    bool Holds(std::uint8_t op, std::uint8_t before, std::uint8_t after) const;
    bool Accepts(std::int32_t pc, int k) const {
        const std::int32_t t = instTest_[static_cast<std::size_t>(pc)];
        return accepts_[static_cast<std::size_t>(t) * static_cast<std::size_t>(classes_) +
                        static_cast<std::size_t>(k)] != 0;
    }

    // The state's entry (with its search flags) after interning a copy of s (whose rest
    // and escapes it sets); flushes when the cache is full (thrash: returns 0).
    std::int32_t Intern(Automaton& a, State& s, std::size_t pos);
    std::int32_t Entry(const Automaton& a, std::int32_t offset) const;
    // Builds the transition of the state at offset on class k; 0 when the cache thrashes.
    std::int32_t Step(Automaton& a, std::int32_t offset, int k, std::size_t pos);
    // The state after s on class k (not interned).
    void Successor(const State& s, bool reverse, int k, State& next);
    // Sets s.accel and its escape bytes when few ASCII bytes leave s.
    void FindEscapes(State& s);
    void CloseForward(std::int32_t pc, std::uint8_t before, std::uint8_t after);
    void CloseReverse(std::int32_t pc, std::uint8_t before, std::uint8_t after);
    void NewMark();
    std::int32_t Quiet(Automaton& a, std::uint8_t ctx, std::size_t pos);
    // The entry kept in kept, interned from s when there is none.
    std::int32_t Kept(Automaton& a, std::int32_t& kept, State&& s, std::size_t pos);
    // The anchored start: the NFA's start (forward) or its end (reverse) alone.
    std::int32_t First(Automaton& a, std::uint8_t ctx, std::size_t pos);
    // The forward state after lead_ read from First; 0 or below: none to use.
    std::int32_t AfterLead(Automaton& a, std::uint8_t ctx, std::size_t pos);
    static constexpr std::int32_t kNoLead = INT32_MIN;

    // One forward search: the text, where it stands, and the anchored attempt under way.
    struct Scan {
        static constexpr std::size_t kNone = StartPositions::kNone;
        std::string_view in;
        const unsigned char* text = nullptr;
        std::size_t n = 0;
        std::size_t lastStart = kNone;
        StartPositions* starts = nullptr;
        std::size_t* floor = nullptr;  // no match starts before it
        bool afterLead = false;        // every start holds the leading literal
        std::size_t pos = 0;
        std::int32_t s = 0;  // the current state's offset
        std::size_t matchEnd = kUnsetPos;
        // The start of the current anchored attempt (kNone: the search runs unanchored),
        // how far the attempts read, and where the fast run pauses to check an attempt's
        // length.
        std::size_t attempt = kNone;
        std::size_t reach = 0;
        std::size_t stop = 0;
        std::size_t countedFrom = 0;  // where the stretch of bytes read began
        std::size_t restDone = 0;     // LoopRest answered for the states before it
    };
    // How a search goes on: with the next stretch, at the text's end, answered, or
    // finished (the match found, if any, is the answer).
    enum class Flow { Next, End, Answered, Finished };
    // The state entry of an attempt (or an unanchored search) from at; 0 when the cache thrashes.
    std::int32_t Jump(Scan& f, std::size_t at);
    // Goes on at the possible start at (Answered: with the answer where the search ends).
    Flow GoOn(Scan& f, std::size_t at, Answer& answer);
    // Takes the state entry q of a jump, looking at its state as a transition there would.
    Flow Enter(Scan& f, std::int32_t q);
    // In a state with threads alive that the search must look at: a loop's rest, or a skip.
    Flow Ahead(Scan& f, const State& st);
    // Reads ASCII bytes through built transitions, then one character the slow way.
    Flow Stretch(Scan& f, Answer& answer);
    // After a transition of len bytes, through the entry at via (kNoVia: none kept), to a
    // state the search must look at.
    static constexpr std::size_t kNoVia = static_cast<std::size_t>(-1);
    Flow Look(Scan& f, std::size_t len, std::size_t via, Answer& answer);
    Flow TextEnd(Scan& f, Answer& answer);
    // In state st, whose first thread stands in a greedy loop over ".", that thread
    // outranks every other and leaves the loop last where the rest of the pattern
    // matches, before the line's end (the first CR, LF or NUL; for "." with s the first
    // NUL). True: end is that match's end, the search's answer. False: the search reads
    // on as usual (no such match, a short line, a NUL, work beyond the line's length, or
    // a thrashing cache), and asks again from f.restDone on.
    bool LoopRest(Scan& f, const State& st, std::size_t& end);
    // Builds the mask of ASCII first characters on which the rest dies at once, after
    // a character of context ctx; false when the cache thrashed or was emptied.
    bool BuildRestStart(std::uint8_t ctx, std::size_t pos);
    // The rest's start after a character of context ctx.
    State RestState(std::uint8_t ctx) const;
    // The end of the rest's match (kUnsetPos none) run from at in entry s, the bytes read
    // added to work; false for a NUL, work beyond budget, or a thrashing cache.
    bool RunRest(std::string_view in, std::int32_t s, std::size_t at, std::size_t& work, std::size_t budget,
                 std::size_t& end);
    // The match's end, and its start when an anchored attempt found it (else kUnsetPos: a
    // reverse search finds it, from floor on, where no match can start before).
    // Sets skipped_ to the end of the furthest stretch passed over with memchr.
    Answer Forward(std::string_view in, std::size_t from, std::size_t lastStart, bool onlyFrom, StartPositions& starts,
                   std::size_t& start, std::size_t& floor, std::size_t& end);
    Answer Reverse(std::string_view in, std::size_t from, std::size_t end, std::size_t& start);

    const Program* p_ = nullptr;
    const Nfa* nfa_ = nullptr;
    LineSeps seps_;
    int edgeBefore_ = -1, edgeAfter_ = -1;  // of the text being searched
    // The class that stands for what lies beyond the text at one side: the edge, or the
    // byte there (one with no context when it begins a character above ASCII: only its
    // context counts there).
    int EdgeClass(int byte) const;
    bool usable_ = false;
    std::size_t cacheBytes_ = 0;
    std::uint8_t pairFirst_ = 0, pairSecond_ = 0;  // context bits of the pair, 0 none
    std::uint8_t ctxMask_ = 0;                     // the context bits some test reads

    // Characters fall into classes that every instruction and test treats alike; class
    // classes_ is the text's edge, classes_ + 1 the NUL byte (whose transitions are never
    // built: a forward search stops there).
    int classes_ = 0;
    int shift_ = 0;  // log2 of the entries per state (at least classes_ + 2)
    std::uint16_t asciiClass_[128] = {};
    std::uint8_t byteCtx_[256] = {};  // ByteContext of each byte
    std::vector<char32_t> bounds_;    // starts of the ranges above ASCII, rising
    std::vector<std::uint16_t> boundClass_;
    std::vector<std::uint8_t> classCtx_;  // classes_ + 1 entries
    std::vector<std::int32_t> instTest_;  // per instruction: its test, -1 none
    std::vector<std::uint8_t> accepts_;   // test * classes_ + class

    // Reverse edges of the NFA, built for the first reverse search: the empty steps into
    // instruction pc are into_[intoAt_[pc] .. intoAt_[pc + 1]), the consuming
    // instructions that lead to it those from intoAt_[n + pc] on.
    std::vector<std::int32_t> intoAt_;
    std::vector<std::int32_t> into_;
    void BuildReverseEdges();
    // The rest of the pattern when pc is the split of a greedy loop over one "." (-1
    // none); any, when given, is set to whether that "." takes line breaks.
    std::int32_t LoopRestOf(std::int32_t pc, bool* any = nullptr) const;

    Automaton fwd_, rev_, rest_;
    // The rest the starts of rest_ belong to, and by context the ASCII first bytes that
    // end it at once.
    struct RestStart {
        std::uint64_t dead[2] = {};
        bool built = false;
    };
    std::int32_t restPc_ = -1;
    RestStart restStarts_[16];
    std::uint64_t read_ = 0;
    // Bytes anchored attempts read twice, and those their matches spared the reverse
    // search (with a cost per search), since Prepare.
    std::uint64_t reread_ = 0, spared_ = 0;
    std::size_t skipped_ = 0;
    std::int32_t matchPc_ = -1;
    // The program's leading literal (ASCII, every match starts with it), empty none: an
    // attempt at a start known to hold it begins after it, its bytes already compared.
    std::string_view lead_;
    // Work lists of a transition: two marks per instruction, the second at [n + pc].
    std::vector<std::uint32_t> marks_;
    std::uint32_t gen_ = 0;
    std::vector<std::int32_t> closure_, stack_;
    // Work states of a transition and of the escapes' search, kept for their room.
    State next_, escapeNext_;
};

}  // namespace regexpr
