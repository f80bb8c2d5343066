#include "core/regex/RegExpr.h"

#include <algorithm>
#include <cstring>

#include "core/regex/RegExprProgram.h"
#include "platform/text/Unicode.h"

using namespace regexpr;

namespace {

std::string_view CutAtNul(std::string_view s) {
    const std::size_t nul = s.find('\0');
    return nul == std::string_view::npos ? s : s.substr(0, nul);
}

// Positions of the next occurrence of one or two bytes; each byte's next position is
// kept so that no stretch of the text is searched twice.
class ByteScan {
public:
    ByteScan(const char* s, std::size_t len, char a, int b) : s_(s), len_(len), a_(a), b_(b) {}
    // The first position from on where either byte stands, or len.
    std::size_t Next(std::size_t from) {
        if (from >= len_)
            return len_;
        if (nextA_ < from)
            nextA_ = Find(a_, from);
        if (b_ < 0)
            return nextA_;
        if (nextB_ < from)
            nextB_ = Find(static_cast<char>(b_), from);
        return std::min(nextA_, nextB_);
    }

private:
    std::size_t Find(char c, std::size_t from) const {
        const void* hit = std::memchr(s_ + from, c, len_ - from);
        return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - s_) : len_;
    }
    const char* s_;
    std::size_t len_;
    char a_;
    int b_;
    std::size_t nextA_ = 0;
    std::size_t nextB_ = 0;
};

class OneStart : public StartPositions {
public:
    explicit OneStart(std::size_t at) : at_(at) {}
    std::size_t Next() override {
        const std::size_t at = at_;
        at_ = kNone;
        return at;
    }

private:
    std::size_t at_;
};

// Where one of one or two bytes stands.
class ByteStarts : public StartPositions {
public:
    ByteStarts(const char* s, std::size_t len, char a, int b, std::size_t from)
        : scan_(s, len, a, b), len_(len), from_(from) {}
    std::size_t Next() override {
        const std::size_t at = scan_.Next(from_);
        if (at >= len_)
            return kNone;
        from_ = at + 1;
        return at;
    }

private:
    ByteScan scan_;
    std::size_t len_;
    std::size_t from_;
};

// The start and the positions after a line break, where a first byte stands.
class LineStarts : public StartPositions {
public:
    LineStarts(const char* s, std::size_t len, const std::bitset<256>& first, std::size_t from)
        : s_(s), len_(len), first_(first), breaks_(s, len, '\n', '\r'), at_(from) {}
    std::size_t Next() override {
        while (at_ != kNone) {
            const std::size_t at = at_;
            at_ = at >= len_ ? kNone : std::min(breaks_.Next(at), len_ - 1) + 1;
            if ((at == 0 || s_[at - 1] == '\r' || s_[at - 1] == '\n') &&
                first_[at < len_ ? static_cast<unsigned char>(s_[at]) : 0])
                return at;
        }
        return kNone;
    }

private:
    const char* s_;
    std::size_t len_;
    const std::bitset<256>& first_;
    ByteScan breaks_;
    std::size_t at_;
};

// Every byte position whose byte is a first byte (no first byte above 127), and the end.
class AsciiStarts : public StartPositions {
public:
    AsciiStarts(const char* s, std::size_t len, const std::bitset<256>& first, std::size_t from)
        : s_(s), len_(len), first_(first), at_(from) {}
    std::size_t Next() override {
        for (; at_ < len_; ++at_)
            if (first_[static_cast<unsigned char>(s_[at_])])
                return at_++;
        if (at_ == len_) {
            ++at_;
            if (first_[0])
                return len_;
        }
        return kNone;
    }

private:
    const char* s_;
    std::size_t len_;
    const std::bitset<256>& first_;
    std::size_t at_;
};

// Every character position whose first byte may begin a match, and the end.
class CharStarts : public StartPositions {
public:
    CharStarts(std::string_view in, const std::bitset<256>& first, std::size_t from)
        : in_(in), first_(first), at_(from) {}
    std::size_t Next() override {
        while (at_ <= in_.size()) {
            const std::size_t at = at_;
            const unsigned char b = at < in_.size() ? static_cast<unsigned char>(in_[at]) : 0;
            std::size_t l = 1;
            if (b >= 0x80)
                utf8::Decode(in_, at, l);
            at_ += l;
            if (first_[b])
                return at;
        }
        return kNone;
    }

private:
    std::string_view in_;
    const std::bitset<256>& first_;
    std::size_t at_;
};

// Position of needle in hay from on, or npos. glibc's memmem is linear in the worst
// case, which a plain search is not.
std::size_t FindBytes(std::string_view hay, std::size_t from, std::string_view needle) {
#if defined(__GLIBC__)
    // Short texts (a line) are searched faster by the plain search.
    if (hay.size() - from < 4096)
        return hay.find(needle, from);
    const void* hit = memmem(hay.data() + from, hay.size() - from, needle.data(), needle.size());
    return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - hay.data()) : std::string_view::npos;
#else
    return hay.find(needle, from);
#endif
}

struct ResetFlag {
    bool& flag;
    ~ResetFlag() { flag = false; }
};

}  // namespace

TRegExpr::TRegExpr() : modifiers_(kModR | kModS | kModG) { ClearSlots(); }

TRegExpr::~TRegExpr() = default;

void TRegExpr::ClearSlots() {
    for (int i = 0; i < kMaxSlots; ++i) {
        startp_[i] = kUnset;
        endp_[i] = kUnset;
    }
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
        case 0: return "No errors";
        case 100: return " Null Argument";
        case 101: return " Regexp Too Big";
        case 102: return " ParseReg Too Many ";
        case 103: return " ParseReg Unmatched ";
        case 104: return " ParseReg Unmatched ";
        case 105: return " ParseReg Junk On End";
        case 106: return " *+ Operand Could Be Empty";
        case 107: return " Nested *?+";
        case 108: return " Bad Hex Digit";
        case 109: return " Invalid [] Range";
        case 110: return " Parse Atom Trailing \\";
        case 111: return " No Hex Code After \\x";
        case 112: return " Hex Code After \\x Is Too Big";
        case 113: return " Unmatched []";
        case 114: return " Internal Urp";
        case 115: return " ?+*{ Follows Nothing";
        case 116: return " Trailing \\";
        case 119: return " RarseAtom Internal Disaster";
        case 122: return " BRACES Argument Too Big";
        case 124: return " BRACE Min Param Greater then Max";
        case 125: return " Unclosed (?#Comment)";
        case 126: return " Unknown Error";
        case 127: return " Urecognized Modifier";
        case 128: return " LinePairedSeparator must countain two different chars or no chars at all";
        case 1000: return " RegRepeat Called Inappropriately";
        case 1001: return " MatchPrim Memory Corruption";
        case 1002: return " MatchPrim Corrupted Pointers";
        case 1003: return " Not Assigned Expression Property";
        case 1004: return " Corrupted Program";
        case 1005: return " No Input String Specified";
        case 1006: return " Offset Must Be Greater Then 0";
        case 1007: return " ExecNext Without Exec[Pos]";
        case 1008: return " GetInputString Without InputString";
        case 1011: return " Corrupted Opcode";
        case 1014: return " Loop Stack Exceeded";
        case 1015: return " Loop Without LoopEntry !";
        case kErrStepLimit: return " Match Too Complex (step limit reached)";
        case 2000: return " Bad p-code imported";
        default: return " Unknown error";
    }
}

void TRegExpr::AssignExpression(std::string_view text) {
    text = CutAtNul(text);
    if (hasExpression_ && program_ && text == expression_)
        return;
    program_.reset();
    expression_.assign(text);
    hasExpression_ = !text.empty();
}

void TRegExpr::CompilePattern() {
    program_.reset();
    if (!hasExpression_)
        RaiseError(1003);
    compiling_ = true;
    compilePos_ = 0;
    ResetFlag reset{compiling_};
    try {
        auto tree = Parse(expression_, modifiers_);
        auto prog = Compile(*tree, modifiers_);
        // Stack entries keep node numbers in 24 bits.
        if (prog->nodes.size() > 0xFFFFFF)
            RaiseError(101);
        program_ = std::move(prog);
    } catch (const ParseError& e) {
        compilePos_ = e.pos;
        RaiseError(e.code);
    }
}

bool TRegExpr::GetModifierFlag(int index) const {
    if (index < 1 || index > 6)
        const_cast<TRegExpr*>(this)->RaiseError(1013);
    return (modifiers_ & (1u << (index - 1))) != 0;
}

void TRegExpr::SetModifierFlag(int index, bool on) {
    if (index < 1 || index > 6)
        RaiseError(1013);
    const unsigned bit = 1u << (index - 1);
    modifiers_ = on ? (modifiers_ | bit) : (modifiers_ & ~bit);
}

void TRegExpr::AssignLinePairedSeparator(std::string_view text) {
    if (text.size() == 2 && text[0] != text[1] && static_cast<unsigned char>(text[0]) < 0x80 &&
        static_cast<unsigned char>(text[1]) < 0x80) {
        if (!havePair_ || pairFirst_ != text[0] || pairSecond_ != text[1])
            program_.reset();
        havePair_ = true;
        pairFirst_ = text[0];
        pairSecond_ = text[1];
    } else if (text.empty()) {
        if (havePair_)
            program_.reset();
        havePair_ = false;
    } else {
        RaiseError(128);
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
    ClearSlots();
    input_.assign(CutAtNul(text));
    hasInput_ = true;
}

const std::string& TRegExpr::MustHaveLiteral() {
    Prepare();
    return program_->mustHave;
}

void TRegExpr::Prepare() {
    if (program_ && program_->modifiers != modifiers_)
        program_.reset();
    if (!program_)
        CompilePattern();
    if (program_->marker != kProgramMarker)
        RaiseError(1004);
}

bool TRegExpr::Exec() { return ExecFromOffset(1); }

bool TRegExpr::ExecFromOffset(int offset) {
    // Only a success sets slots, and it always sets slot 0.
    if (startp_[0] != kUnset)
        ClearSlots();
    Prepare();
    if (!hasInput_)
        RaiseError(1005);
    if (offset < 1)
        RaiseError(1006);
    const std::size_t len = input_.size();
    const auto start = static_cast<std::size_t>(offset - 1);
    if (start > len)
        return false;
    const Program& p = *program_;
    if (!p.mustHave.empty() && FindBytes(input_, start, p.mustHave) == std::string_view::npos)
        return false;

    if (p.pureLiteral) {
        const std::string& lit = p.literals[0];
        const std::size_t at = FindBytes(input_, start, lit);
        if (at == std::string_view::npos)
            return false;
        startp_[0] = at;
        endp_[0] = at + lit.size();
        return true;
    }
    steps_ = 0;
    budget_ = StepBudgetBase + StepBudgetPerByte * (len - start);
    try {
        const char* s = input_.data();
        if (p.anchored) {
            OneStart one(start);
            return Search(one);
        }
        // Lead character, or one or two possible first bytes: jump between their
        // occurrences.
        const int a = p.leadChar >= 0 ? p.leadChar : p.firstBytes[0];
        const int b = p.leadChar >= 0 ? -1 : p.firstBytes[1];
        if (a >= 0) {
            ByteStarts starts(s, len, static_cast<char>(a), b, start);
            if (!p.pureFolded)
                return Search(starts);
            // A plain case-insensitive word: compare in place, no matcher needed.
            for (std::size_t at = starts.Next(); at != StartPositions::kNone; at = starts.Next()) {
                std::size_t end;
                if (MatchFolded(input_, at, p.ciLiterals[0], end)) {
                    startp_[0] = at;
                    endp_[0] = end;
                    return true;
                }
            }
            return false;
        }
        if (p.lineAnchored && (!havePair_ || (pairFirst_ == '\r' && pairSecond_ == '\n'))) {
            LineStarts starts(s, len, p.firstSet, start);
            return Search(starts);
        }
        if (p.firstAsciiOnly) {
            AsciiStarts starts(s, len, p.firstSet, start);
            return Search(starts);
        }
        CharStarts starts(input_, p.firstSet, start);
        return Search(starts);
    } catch (...) {
        ClearSlots();
        stack_.clear();
        throw;
    }
}

bool TRegExpr::ExecNext() {
    if (startp_[0] == kUnset || endp_[0] == kUnset)
        RaiseError(1007);
    std::size_t next = endp_[0];
    if (next == startp_[0]) {
        // An empty match: go on one character further.
        std::size_t l = 1;
        if (next < input_.size())
            utf8::Decode(input_, next, l);
        next += l;
    }
    return ExecFromOffset(static_cast<int>(next + 1));
}

int TRegExpr::MatchStart(int slot) const {
    if (slot < 0 || slot >= kMaxSlots || !hasInput_ || startp_[slot] == kUnset || endp_[slot] == kUnset ||
        endp_[slot] < startp_[slot])
        return -1;
    return static_cast<int>(startp_[slot] + 1);
}

int TRegExpr::MatchLength(int slot) const {
    if (MatchStart(slot) < 0)
        return -1;
    return static_cast<int>(endp_[slot] - startp_[slot]);
}

std::string_view TRegExpr::Match(int slot) const {
    if (MatchStart(slot) < 0)
        return {};
    return std::string_view(input_).substr(startp_[slot], endp_[slot] - startp_[slot]);
}

std::string TRegExpr::DumpProgram() {
    Prepare();
    return regexpr::DumpProgram(*program_);
}
