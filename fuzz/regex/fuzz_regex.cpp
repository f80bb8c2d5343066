// The regular-expression engine. First byte: modifier bits (bit 0 i, bit 1 m, bit 2 s,
// bit 3 x, bit 4 g, bit 5 r); then the pattern, a NUL, and the subject (no NUL: the
// pattern alone is compiled).
#include "FuzzTarget.h"

#include <vector>

#include "core/regex/RegExpr.h"

namespace {

// Engine modifier index of each input bit.
constexpr int kModifier[] = {1, 5, 3, 6, 4, 2};

// Every match's slots in order (at most 256 matches), or nothing when the search gave up.
std::vector<int> AllSlots(TRegExpr& re, std::string_view subject, bool& gaveUp) {
    std::vector<int> out;
    gaveUp = false;
    re.AssignInputString(subject);
    try {
        int matches = 0;
        for (bool ok = re.Exec(); ok && matches < 256; ok = re.ExecNext(), ++matches)
            for (int slot = 0; slot < 15; ++slot) {
                out.push_back(re.MatchStart(slot));
                out.push_back(re.MatchLength(slot));
            }
    } catch (const ERegExpr&) {
        gaveUp = true;
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    std::string_view rest = fuzz::Bytes(data + 1, size - 1);
    const auto nul = rest.find('\0');
    const std::string_view pattern = rest.substr(0, nul);
    TRegExpr re;
    // Give up sooner than the program does: a run spends its time on new inputs, not on
    // mutations of the back-reference cases that each go to the ceiling.
    re.AttemptStepBase = 2'000'000;
    re.CallStepBase = 4'000'000;
    for (int bit = 0; bit < 6; ++bit)
        re.SetModifierFlag(kModifier[bit], (data[0] >> bit) & 1);
    try {
        re.AssignExpression(pattern);
        re.CompilePattern();
        if (nul == std::string_view::npos)
            return 0;
        const std::string_view subject = rest.substr(nul + 1);
        re.AssignInputString(subject);
        const int length = static_cast<int>(re.InputString().size());
        int matches = 0;
        for (bool ok = re.Exec(); ok && matches < 256; ok = re.ExecNext(), ++matches) {
            for (int slot = 0; slot < 15; ++slot) {
                const int start = re.MatchStart(slot);
                const int len = re.MatchLength(slot);
                if (start == -1)
                    continue;
                if (start < 1 || len < 0 || start - 1 + len > length)
                    fuzz::Fail("a match outside the subject");
                (void)re.Match(slot);
            }
        }
    } catch (const ERegExpr&) {
    }
    // The backtracker, the linear matcher (DFA, then the Pike VM for groups) and the Pike
    // VM alone find the same matches and slots; so does the DFA with a cache that holds
    // a few states only.
    if (nul == std::string_view::npos)
        return 0;
    try {
        re.Engine = TRegExpr::EngineKind::Backtrack;
        bool backGaveUp, linearGaveUp, pikeGaveUp, smallGaveUp;
        const std::vector<int> back = AllSlots(re, rest.substr(nul + 1), backGaveUp);
        re.Engine = TRegExpr::EngineKind::Linear;
        const std::vector<int> linear = AllSlots(re, rest.substr(nul + 1), linearGaveUp);
        re.Engine = TRegExpr::EngineKind::Pike;
        const std::vector<int> pike = AllSlots(re, rest.substr(nul + 1), pikeGaveUp);
        re.Engine = TRegExpr::EngineKind::Linear;
        re.DfaCacheBytes = 4096;
        const std::vector<int> small = AllSlots(re, rest.substr(nul + 1), smallGaveUp);
        if (!backGaveUp && !linearGaveUp && back != linear)
            fuzz::Fail("the matchers differ");
        if (!pikeGaveUp && !linearGaveUp && pike != linear)
            fuzz::Fail("the DFA and the Pike VM differ");
        if (!smallGaveUp && !linearGaveUp && small != linear)
            fuzz::Fail("a small DFA cache changes the matches");
    } catch (const ERegExpr&) {
    }
    return 0;
}
