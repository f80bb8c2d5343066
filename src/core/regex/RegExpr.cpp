#include "core/regex/RegExpr.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "core/regex/RegExprDfa.h"
#include "core/regex/RegExprMatch.h"
#include "core/regex/RegExprPike.h"
#include "core/regex/RegExprProgram.h"
#include "core/regex/RegExprScan.h"
#include "platform/text/Unicode.h"

using namespace regexpr;

namespace {

std::string_view UpToNul(std::string_view s) {
    const std::size_t nul = s.find('\0');
    return nul == std::string_view::npos ? s : s.substr(0, nul);
}

struct ResetFlag {
    bool& flag;
    ~ResetFlag() { flag = false; }
};

MatcherKind Wanted(TRegExpr::EngineKind engine) {
    switch (engine) {
        case TRegExpr::EngineKind::Backtrack: return MatcherKind::Backtrack;
        case TRegExpr::EngineKind::Pike: return MatcherKind::Pike;
        case TRegExpr::EngineKind::Auto:
        case TRegExpr::EngineKind::Linear: break;
    }
    return MatcherKind::Dfa;
}

// The strategy of p for the matcher asked for and the line separators (a pair or none).
Strategy StrategyFor(const Program& p, TRegExpr::EngineKind engine, bool havePair, char first, char second) {
    const bool plainSeps = !havePair || (first == '\r' && second == '\n');
    return ChooseStrategy(p, Wanted(engine), plainSeps, havePair);
}

}  // namespace

TRegExpr::TRegExpr()
    : slots_(std::make_unique<Slots>()),
      matcher_(std::make_unique<Matcher>()),
      pike_(std::make_unique<PikeVm>()),
      dfa_(std::make_unique<LazyDfa>()),
      scans_(std::make_unique<TextScans>()),
      modifiers_(kModR | kModS | kModG) {}

TRegExpr::~TRegExpr() = default;

void TRegExpr::ClearSlots() {
    slots_->Clear();
    groupsPending_ = false;
}

void TRegExpr::ResetProgram() {
    FillGroups();  // the groups of the last match belong to this program
    program_.reset();
}

std::uint64_t TRegExpr::DfaFlushes() const { return dfaGen_ == programGen_ ? dfa_->Flushes() : 0; }

std::uint64_t TRegExpr::DfaBytesRead() const { return dfaGen_ == programGen_ ? dfa_->BytesRead() : 0; }

std::uint64_t TRegExpr::LastSteps() const {
    if (!matcherRan_)
        return 0;
    return lastLinear_ ? pike_->Steps() : matcher_->Steps();
}

void TRegExpr::RaiseError(int code) {
    lastError_ = code;
    lastErrorPos_ = CompilePosition();
    std::string msg = ErrorText(code);
    if (code < 1000)
        msg += " (pos " + std::to_string(lastErrorPos_) + ")";
    throw ERegExpr(msg, code, lastErrorPos_);
}

std::string TRegExpr::ErrorText(int code) const {
    switch (code) {
        case kNoError: return "No errors";
        case kNullArgument: return " Null Argument";
        case kRegexpTooBig: return " Regexp Too Big";
        case kTooManyGroups: return " ParseReg Too Many ";
        case kUnmatchedOpen: return " ParseReg Unmatched ";
        case kUnmatchedClose: return " ParseReg Unmatched ";
        case kJunkOnEnd: return " ParseReg Junk On End";
        case kEmptyOperand: return " *+ Operand Could Be Empty";
        case kNestedQuantifier: return " Nested *?+";
        case kBadHexDigit: return " Bad Hex Digit";
        case kBadRange: return " Invalid [] Range";
        case kClassTrailingBackslash: return " Parse Atom Trailing \\";
        case kNoHexCode: return " No Hex Code After \\x";
        case kHexCodeTooBig: return " Hex Code After \\x Is Too Big";
        case kUnmatchedBracket: return " Unmatched []";
        case kInternalUrp: return " Internal Urp";
        case kQuantifierFollowsNothing: return " ?+*{ Follows Nothing";
        case kTrailingBackslash: return " Trailing \\";
        case kAtomDisaster: return " RarseAtom Internal Disaster";
        case kBracesTooBig: return " BRACES Argument Too Big";
        case kBracesMinAboveMax: return " BRACE Min Param Greater then Max";
        case kUnclosedComment: return " Unclosed (?#Comment)";
        case kUnknownError: return " Unknown Error";
        case kBadInlineModifier: return " Urecognized Modifier";
        case kBadPairedSeparator: return " LinePairedSeparator must countain two different chars or no chars at all";
        case kRepeatInappropriate: return " RegRepeat Called Inappropriately";
        case kMemoryCorruption: return " MatchPrim Memory Corruption";
        case kCorruptedPointers: return " MatchPrim Corrupted Pointers";
        case kNoExpression: return " Not Assigned Expression Property";
        case kCorruptedProgram: return " Corrupted Program";
        case kNoInputString: return " No Input String Specified";
        case kOffsetBelowOne: return " Offset Must Be Greater Then 0";
        case kExecNextWithoutExec: return " ExecNext Without Exec[Pos]";
        case kGetInputWithoutInput: return " GetInputString Without InputString";
        case kCorruptedOpcode: return " Corrupted Opcode";
        case kLoopStackExceeded: return " Loop Stack Exceeded";
        case kLoopWithoutEntry: return " Loop Without LoopEntry !";
        case kStepLimit: return " Match Too Complex (step limit reached)";
        case kBadPCode: return " Bad p-code imported";
        case kBadModifierIndex:  // no text of its own: see RegExprError.h
        default: return " Unknown error";
    }
}

void TRegExpr::AssignExpression(std::string_view text) {
    text = UpToNul(text);
    if (hasExpression_ && program_ && text == expression_)
        return;
    ResetProgram();
    expression_.assign(text);
    hasExpression_ = !text.empty();
}

void TRegExpr::CompilePattern() {
    ResetProgram();
    if (!hasExpression_)
        RaiseError(kNoExpression);
    compiling_ = true;
    compilePos_ = 0;
    ResetFlag reset{compiling_};
    try {
        auto tree = Parse(expression_, modifiers_);
        auto prog = Compile(*tree, modifiers_);
        CompileNfa(*prog, *tree);
        // Stack entries keep node numbers in 24 bits.
        if (prog->nodes.size() > 0xFFFFFF)
            RaiseError(kRegexpTooBig);
        prog->strategy = StrategyFor(*prog, Engine, havePair_, pairFirst_, pairSecond_);
        // Asked for every file a folder search reads: worked out once here.
        prog->staysInLines =
            prog->lineBound && std::none_of(prog->nodes.begin(), prog->nodes.end(), [](const Node& nd) {
                return nd.op == OpBol || nd.op == OpEol || nd.op == OpBackRef || nd.op == OpBackRefCI;
            });
        program_ = std::move(prog);
        ++programGen_;
        shortBytes_ = 0;
    } catch (const ParseError& e) {
        compilePos_ = e.pos;
        RaiseError(e.code);
    }
}

bool TRegExpr::GetModifierFlag(int index) const {
    if (index < 1 || index > 6)
        const_cast<TRegExpr*>(this)->RaiseError(kBadModifierIndex);
    return (modifiers_ & (1u << (index - 1))) != 0;
}

void TRegExpr::SetModifierFlag(int index, bool on) {
    if (index < 1 || index > 6)
        RaiseError(kBadModifierIndex);
    const unsigned bit = 1u << (index - 1);
    modifiers_ = on ? (modifiers_ | bit) : (modifiers_ & ~bit);
}

void TRegExpr::AssignLinePairedSeparator(std::string_view text) {
    if (text.size() == 2 && text[0] != text[1] && static_cast<unsigned char>(text[0]) < 0x80 &&
        static_cast<unsigned char>(text[1]) < 0x80) {
        if (!havePair_ || pairFirst_ != text[0] || pairSecond_ != text[1])
            ResetProgram();
        havePair_ = true;
        pairFirst_ = text[0];
        pairSecond_ = text[1];
    } else if (text.empty()) {
        if (havePair_)
            ResetProgram();
        havePair_ = false;
    } else {
        RaiseError(kBadPairedSeparator);
    }
}

std::string TRegExpr::LinePairedSeparator() const {
    return havePair_ ? std::string{pairFirst_, pairSecond_} : std::string();
}

int TRegExpr::TakeLastError() {
    const int code = lastError_;
    lastError_ = 0;
    return code;
}

void TRegExpr::AssignInputString(std::string_view text) {
    input_.assign(text);
    AssignInputView(input_);
}

void TRegExpr::AssignInputView(std::string_view text) {
    ClearSlots();
    lastLiteralGen_ = 0;
    scans_->Reset();
    if (text.data() != input_.data())
        input_.clear();
    subject_ = text;
    clean_ = 0;
    hasInput_ = true;
    edgeBefore_ = edgeAfter_ = -1;
}

void TRegExpr::SetInputEdges(int before, int after) {
    ClearSlots();
    edgeBefore_ = before;
    edgeAfter_ = after;
}

regexpr::LineSeps TRegExpr::Seps() const { return {havePair_, pairFirst_, pairSecond_, edgeBefore_, edgeAfter_}; }

std::string_view TRegExpr::InputString() const {
    CutAtNul();
    return subject_;
}

bool TRegExpr::NoNulBefore(std::size_t pos, std::size_t ahead) const {
    if (pos <= clean_)
        return true;
    const std::size_t to = std::min(subject_.size(), std::max(pos, clean_ + ahead));
    const void* nul = std::memchr(subject_.data() + clean_, 0, to - clean_);
    if (nul == nullptr) {
        clean_ = to;
        return true;
    }
    subject_ = subject_.substr(0, static_cast<std::size_t>(static_cast<const char*>(nul) - subject_.data()));
    clean_ = subject_.size();
    // Scans kept for the longer text may reach past the cut.
    scans_->Reset();
    return pos <= clean_;
}

const std::string& TRegExpr::MustHaveLiteral() {
    Prepare();
    return program_->mustHave;
}

bool TRegExpr::MatchesStayInLines() {
    Prepare();
    return program_->staysInLines && Seps().Plain();
}

void TRegExpr::Prepare() {
    if (program_ && program_->modifiers != modifiers_)
        ResetProgram();
    if (!program_)
        CompilePattern();
    if (program_->marker != kProgramMarker)
        RaiseError(kCorruptedProgram);
    // Tests may ask for another matcher after compiling.
    if (program_->strategy.wanted != Wanted(Engine))
        program_->strategy = StrategyFor(*program_, Engine, havePair_, pairFirst_, pairSecond_);
}

bool TRegExpr::Exec() { return ExecFromOffset(1); }

bool TRegExpr::ExecFromOffset(int offset) {
    nulMet_ = false;
    const bool found = ExecAt(offset);
    // A search that met a NUL, or whose match does not end before the first one, answers
    // again on the text cut there.
    if (!nulMet_ && (!found || NoNulBefore(slots_->end[0])))
        return found;
    CutAtNul();
    return ExecAt(offset);
}

namespace {

// The pattern as one exact literal: a scan finds the match.
bool FindLiteral(const Program& p, std::string_view in, TextScans& scans, std::size_t start, Slots& sl) {
    const std::string& lit = p.literals[0];
    const std::size_t at = scans.FindExact(in, start, lit);
    if (at == std::string_view::npos)
        return false;
    sl.start[0] = at;
    sl.end[0] = at + lit.size();
    return true;
}

// A plain case-insensitive word: compared in place, no matcher needed.
bool FindFoldedWord(const Program& p, std::string_view in, TextScans& scans, std::size_t start, Slots& sl) {
    ByteStarts starts(scans.Bytes(in.data(), in.size(), static_cast<char>(p.strategy.byteA), p.strategy.byteB),
                      in.size(), start);
    for (std::size_t at = starts.Next(); at != StartPositions::kNone; at = starts.Next()) {
        std::size_t end;
        if (MatchFolded(in, at, p.ciLiterals[0], end)) {
            sl.start[0] = at;
            sl.end[0] = end;
            return true;
        }
    }
    return false;
}

// The last occurrence of the required literal, kept for one text and program.
struct LastLiteral {
    std::uint64_t& gen;  // the program it was found for (0: none)
    std::size_t& at;
};

// Whether the required literal lets a match start at start or later; lastStart gets the
// last start it allows (kNone: any).
bool RequiredLiteral(const Program& p, std::string_view in, TextScans& scans, std::size_t start,
                     std::uint64_t programGen, LastLiteral last, std::size_t& lastStart) {
    switch (p.strategy.required) {
        case Strategy::Required::None: return true;
        case Strategy::Required::Ahead: return scans.LiteralFrom(in, start, p.mustHave, p.mustHaveFolded);
        case Strategy::Required::LastOccurrence: break;
    }
    // Found once per text and program: ExecNext asks again.
    if (last.gen != programGen) {
        // Most texts lack the literal: the forward scan is the quick answer.
        const bool found = p.mustHave.empty() ? FindFolded(in, start, p.mustHaveFolded) != std::string_view::npos
                                              : scans.FindExact(in, start, p.mustHave) != std::string_view::npos;
        if (!found)
            return false;
        last.at = p.mustHave.empty() ? FindLastFolded(in, 0, p.mustHaveFolded) : FindLastBytes(in, 0, p.mustHave);
        last.gen = programGen;
    }
    if (last.at == std::string_view::npos || last.at < start)
        return false;
    lastStart = last.at;
    return true;
}

// Runs search on the starts, or on those of them the strategy's literal filter passes.
template <typename Run>
bool Filtered(const Program& p, std::string_view in, TextScans& scans, StartPositions& starts, std::size_t start,
              Run search) {
    switch (p.strategy.filter) {
        case Strategy::Filter::None: break;
        case Strategy::Filter::LiteralReach: {
            LiteralReachStarts reach(in, scans, starts, p.mustHave, p.mustHaveFolded, p.beforeMust, start);
            return search(reach);
        }
        case Strategy::Filter::LiteralLines: {
            LiteralLines lines(in, scans, starts, p.mustHave, p.mustHaveFolded);
            return search(lines);
        }
    }
    return search(starts);
}

// Runs search on the strategy's start positions from start.
template <typename Run>
bool FromStarts(const Program& p, std::string_view in, TextScans& scans, std::size_t start, Run search) {
    const Strategy& st = p.strategy;
    switch (st.starts) {
        case Strategy::Starts::Offset: {
            OneStart one(start);
            return Filtered(p, in, scans, one, start, search);
        }
        case Strategy::Starts::Literal: {
            LiteralStarts starts(in, scans, p.mustHave, p.mustHaveFolded, start);
            return search(starts);
        }
        case Strategy::Starts::Lines: {
            // One scan per line beats an attempt at every first byte.
            LineStarts starts(in, scans, p.firstSet, start, st.insidePair);
            return Filtered(p, in, scans, starts, start, search);
        }
        case Strategy::Starts::Bytes: {
            ByteScan& scan = scans.Bytes(in.data(), in.size(), static_cast<char>(st.byteA), st.byteB);
            // No first byte left (the last call on most lines): no matcher to set up.
            if (scan.Next(start) >= in.size())
                return false;
            ByteStarts starts(scan, in.size(), start);
            return Filtered(p, in, scans, starts, start, search);
        }
        case Strategy::Starts::AsciiBytes: {
            AsciiStarts starts(in.data(), in.size(), p.firstSet, start, p.firstPairs.get());
            return Filtered(p, in, scans, starts, start, search);
        }
        case Strategy::Starts::Chars: break;
    }
    CharStarts starts(in, p.firstSet, start);
    return Filtered(p, in, scans, starts, start, search);
}

}  // namespace

bool TRegExpr::ExecAt(int offset) {
    // Only a success sets slots, and it always sets slot 0.
    if (slots_->start[0] != kUnsetPos)
        ClearSlots();
    matcherRan_ = false;
    lastLinear_ = false;
    lastDfa_ = false;
    Prepare();
    if (!hasInput_)
        RaiseError(kNoInputString);
    if (offset < 1)
        RaiseError(kOffsetBelowOne);
    const auto start = static_cast<std::size_t>(offset - 1);
    if (start > subject_.size())
        return false;
    // The first pairs pay for themselves on longer texts only.
    if ((program_->strategy.starts == Strategy::Starts::AsciiBytes && subject_.size() > kShortText) ||
        (program_->strategy.byPrefix && !program_->strategy.onlyFrom))
        BuildFirstPairs(*program_);
    const Program& p = *program_;
    const Strategy& st = p.strategy;
    if (st.byPrefix && clean_ < subject_.size() && subject_.size() < kUnboundedMax)
        return BacktrackByPrefix(start, st.onlyFrom);
    // Only the DFA and the literal searches read a text not yet cut at its first NUL.
    shortNow_ = ShortFirst();
    if (st.matcher != MatcherKind::Dfa || shortNow_) {
        CutAtNul();
        if (start > subject_.size())
            return false;
    }
    if (shortNow_)
        shortBytes_ += subject_.size() - start;
    // Scans kept for this text and program.
    if (scansGen_ != programGen_) {
        scans_->Reset();
        scans_->ForgetPlan();
        scansGen_ = programGen_;
    }
    const std::string_view in(subject_);
    if (st.path == Strategy::Path::Literal)
        return FindLiteral(p, in, *scans_, start, *slots_);
    std::size_t lastStart = StartPositions::kNone;
    if (!RequiredLiteral(p, in, *scans_, start, programGen_, {lastLiteralGen_, lastLiteral_}, lastStart))
        return false;
    try {
        if (st.path == Strategy::Path::FoldedWord)
            return FindFoldedWord(p, in, *scans_, start, *slots_);
        return FromStarts(p, in, *scans_, start,
                          [&](StartPositions& starts) { return Search(starts, lastStart, start, st.onlyFrom); });
    } catch (...) {
        ClearSlots();
        throw;
    }
}

bool TRegExpr::Search(StartPositions& starts, std::size_t lastStart, std::size_t from, bool onlyFrom) {
    const Program& p = *program_;
    // Patterns without back-references take the linear path, which never gives up.
    if (p.strategy.matcher == MatcherKind::Backtrack)
        return Backtrack(starts, lastStart);
    const LineSeps seps = Seps();
    matcherRan_ = true;
    lastLinear_ = true;
    Slots& sl = *slots_;
    sl.Clear();
    if (p.strategy.matcher == MatcherKind::Dfa) {
        // The DFA's set-up costs more than a search of a short text: a pattern's first
        // short texts go to the backtracker within a linear allowance, and to the Pike VM
        // where that runs out.
        if (shortNow_) {  // the text is cut at its NUL
            bool found = false;
            if (ShortSearch(starts, lastStart, found))
                return found;
            shortBytes_ = kShortTextBytes;  // not this pattern's kind of text
            lastLinear_ = true;
            sl.Clear();
            return pike_->Search(p, subject_, seps, from, lastStart, onlyFrom, sl);
        }
        if (dfaGen_ != programGen_ || dfaBytes_ != DfaCacheBytes) {
            dfaUsable_ = dfa_->Prepare(p, seps, DfaCacheBytes);
            dfaGen_ = programGen_;
            dfaBytes_ = DfaCacheBytes;
        }
        std::size_t mStart = 0, mEnd = 0;
        const LazyDfa::Answer a = dfaUsable_ ? dfa_->Find(subject_, from, lastStart, onlyFrom, starts, clean_, mStart,
                                                          mEnd, edgeBefore_, edgeAfter_)
                                             : LazyDfa::Answer::GiveUp;
        if (a == LazyDfa::Answer::Nul) {
            nulMet_ = true;
            return false;
        }
        if (a != LazyDfa::Answer::GiveUp) {
            lastDfa_ = true;
            if (a == LazyDfa::Answer::NoMatch)
                return false;
            // The groups are filled when first asked for: most callers want the span alone.
            matcherRan_ = false;  // no steps to count
            sl.start[0] = mStart;
            sl.end[0] = mEnd;
            groupsPending_ = p.nfa.slots > 2;
            return true;
        }
    }
    // The Pike VM reads the text to its end.
    CutAtNul();
    if (from > subject_.size())
        return false;
    return pike_->Search(p, subject_, seps, from, lastStart, onlyFrom, sl);
}

void TRegExpr::FillGroups() const {
    if (!groupsPending_)
        return;
    groupsPending_ = false;
    Slots& sl = *slots_;
    const std::size_t start = sl.start[0], end = sl.end[0];
    // Over the match alone: the backtracker within a linear allowance (the quicker on
    // most matches), else the Pike VM.
    if (GroupsByBacktrack(start, end))
        return;
    sl.Clear();
    CutAtNul();
    const LineSeps seps = Seps();
    if (!pike_->Search(*program_, subject_, seps, start, start, true, sl) || sl.start[0] != start || sl.end[0] != end) {
        // Not reached: both matchers find the DFA's match. The span stays without groups.
        sl.Clear();
        sl.start[0] = start;
        sl.end[0] = end;
    }
}

bool TRegExpr::GroupsByBacktrack(std::size_t start, std::size_t end) const {
    // Steps and entries allowed: a fixed base plus a few per byte of the match.
    constexpr std::uint64_t kBase = 50'000;
    constexpr std::uint64_t kPerByte = 4;
    MatchLimits lim;
    lim.attemptBase = std::numeric_limits<std::uint64_t>::max() / 2;
    lim.attemptPerByte = 0;
    lim.callBase = kBase + kPerByte * (end - start);
    lim.callPerByte = 0;
    lim.maxBacktrackEntries = std::min<std::size_t>(MaxBacktrackEntries, kBase);
    const LineSeps seps = Seps();
    OneStart one(start);
    try {
        const bool found = matcher_->Search(*program_, subject_, seps, lim, one, start, *slots_);
        matcher_->Trim();
        return found && slots_->start[0] == start && slots_->end[0] == end;
    } catch (const MatchError&) {
        matcher_->Release();
        return false;
    }
}

bool TRegExpr::ShortFirst() const {
    const Strategy& st = program_->strategy;
    return st.matcher == MatcherKind::Dfa && st.path == Strategy::Path::Matcher && dfaGen_ != programGen_ &&
           Engine == EngineKind::Auto && subject_.size() <= kShortText && shortBytes_ < kShortTextBytes;
}

bool TRegExpr::ShortSearch(StartPositions& starts, std::size_t lastStart, bool& found) {
    // Steps and entries allowed: a fixed base plus a few per byte of the text.
    constexpr std::uint64_t kBase = 2'000;
    constexpr std::uint64_t kPerByte = 16;
    MatchLimits lim;
    lim.attemptBase = std::numeric_limits<std::uint64_t>::max() / 2;
    lim.attemptPerByte = 0;
    lim.callBase = kBase + kPerByte * subject_.size();
    lim.callPerByte = 0;
    lim.maxBacktrackEntries = std::min<std::size_t>(MaxBacktrackEntries, lim.callBase);
    const LineSeps seps = Seps();
    lastLinear_ = false;
    try {
        found = matcher_->Search(*program_, subject_, seps, lim, starts, lastStart, *slots_);
        matcher_->Trim();
        return true;
    } catch (const MatchError&) {
        matcher_->Release();
        return false;
    }
}

MatchLimits TRegExpr::Limits() const {
    MatchLimits lim;
    lim.attemptBase = AttemptStepBase;
    lim.attemptPerByte = AttemptStepsPerByte;
    lim.callBase = CallStepBase;
    lim.callPerByte = CallStepsPerByte;
    lim.maxBacktrackEntries = MaxBacktrackEntries;
    return lim;
}

bool TRegExpr::Backtrack(StartPositions& starts, std::size_t lastStart) {
    const LineSeps seps = Seps();
    matcherRan_ = true;
    try {
        const bool found = matcher_->Search(*program_, subject_, seps, Limits(), starts, lastStart, *slots_);
        matcher_->Trim();
        return found;
    } catch (const MatchError& e) {
        matcher_->Release();
        RaiseError(e.code);
    }
    return false;  // not reached: RaiseError throws
}

bool TRegExpr::BacktrackByPrefix(std::size_t from, bool onlyFrom) {
    const Program& p = *program_;
    const MatchLimits lim = Limits();
    const LineSeps seps = Seps();
    matcherRan_ = true;
    std::size_t grow = std::max<std::size_t>(BacktrackPrefixBytes, 1);
    bool carryOn = false;
    for (;; carryOn = true) {
        // A match refused for meeting the end of the last prefix, or a give-up there, left
        // groups set.
        if (carryOn)
            slots_->Clear();
        // The prefix: grow bytes on from where the search goes on, ending where a character
        // may begin (a character cut in two would read as raw bytes), and without a NUL.
        std::size_t size = subject_.size() - from <= grow ? subject_.size() : from + grow;
        while (size < subject_.size() && (static_cast<unsigned char>(subject_[size]) & 0xC0) == 0x80)
            ++size;
        NoNulBefore(size, 0);
        if (from > subject_.size())
            return false;
        size = std::min(size, subject_.size());
        const bool partial = size < subject_.size();
        const std::string_view in(subject_.data(), size);
        const auto search = [&](StartPositions& starts) {
            return matcher_->Search(p, in, seps, lim, starts, StartPositions::kNone, *slots_, partial, carryOn);
        };
        bool found = false;
        try {
            if (onlyFrom) {
                OneStart one(from);
                found = search(one);
            } else if (p.firstAsciiOnly) {
                AsciiStarts starts(in.data(), size, p.firstSet, from, p.firstPairs.get());
                found = search(starts);
            } else {
                CharStarts starts(in, p.firstSet, from);
                found = search(starts);
            }
        } catch (const MatchError& e) {
            // A prefix allows fewer steps than the whole: that answers the give-up.
            if (!partial || e.code != kStepLimit) {
                matcher_->Release();
                ClearSlots();
                RaiseError(e.code);
            }
            from = matcher_->LastStart();
            grow = subject_.size();
            continue;
        }
        std::size_t resume = matcher_->Resume();
        // A start that never met the prefix's end answers alone.
        if (found || !partial || (onlyFrom && resume == StartPositions::kNone)) {
            matcher_->Trim();
            return found;
        }
        if (resume == StartPositions::kNone) {
            // The starts ran out at the prefix's end. Those found by a pair of ASCII bytes
            // passed over its last byte; those stepping by characters stop at a character
            // that begins there.
            const std::size_t last = matcher_->LastStart();
            resume = p.firstAsciiOnly ? std::max(last == StartPositions::kNone ? from : last + 1, size - 1) : size;
        }
        from = resume;
        grow = grow > subject_.size() / 16 ? subject_.size() : grow * 16;
    }
}

bool TRegExpr::ExecNext() {
    const Slots& sl = *slots_;
    if (sl.start[0] == kUnsetPos || sl.end[0] == kUnsetPos)
        RaiseError(kExecNextWithoutExec);
    std::size_t next = sl.end[0];
    if (next == sl.start[0]) {
        // An empty match: go on one character further.
        std::size_t l = 1;
        if (next < subject_.size())
            utf8::Decode(subject_, next, l);
        next += l;
    }
    return ExecFromOffset(static_cast<int>(next + 1));
}

int TRegExpr::MatchStart(int slot) const {
    if (slot > 0)
        FillGroups();
    const Slots& sl = *slots_;
    if (slot < 0 || slot >= kMaxSlots || !hasInput_ || sl.start[slot] == kUnsetPos || sl.end[slot] == kUnsetPos ||
        sl.end[slot] < sl.start[slot])
        return -1;
    return static_cast<int>(sl.start[slot] + 1);
}

int TRegExpr::MatchLength(int slot) const {
    if (MatchStart(slot) < 0)
        return -1;
    return static_cast<int>(slots_->end[slot] - slots_->start[slot]);
}

std::string_view TRegExpr::Match(int slot) const {
    if (MatchStart(slot) < 0)
        return {};
    return subject_.substr(slots_->start[slot], slots_->end[slot] - slots_->start[slot]);
}

std::string TRegExpr::DumpProgram() {
    Prepare();
    return regexpr::DumpProgram(*program_);
}

std::string TRegExpr::DumpTree() {
    if (!hasExpression_)
        RaiseError(kNoExpression);
    try {
        return regexpr::DumpTree(*Parse(expression_, modifiers_));
    } catch (const ParseError& e) {
        compilePos_ = e.pos;
        compiling_ = true;
        ResetFlag reset{compiling_};
        RaiseError(e.code);
    }
    return {};  // not reached: RaiseError throws
}
