// Tested by tests/core/regex/regexprmatch_test.cpp and regexpr_pcre_test.cpp
#pragma once

// The linear matcher: runs a program's NFA over the text once, keeping every live thread
// in priority order (a Pike VM), so that it finds the same leftmost-first match as the
// backtracker in time linear in the text, with memory bounded by the NFA's size. Patterns
// with back-references have no NFA and stay with the backtracker.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/regex/RegExprMatch.h"
#include "core/regex/RegExprProgram.h"

namespace regexpr {

class PikeVm {
public:
    // The first match starting at from or later (only at from when onlyFrom), no start
    // after lastStart. On success slot 0 and the groups' slots are set. p.nfa must be built.
    bool Search(const Program& p, std::string_view in, const LineSeps& seps, std::size_t from, std::size_t lastStart,
                bool onlyFrom, Slots& slots);
    // Thread steps the last search took.
    std::uint64_t Steps() const { return steps_; }

private:
    // Threads of one position in priority order: instruction and captures; every
    // instruction reached (empty steps too) is marked with the list's generation.
    // Room for every instruction once, so adding a thread never allocates.
    struct List {
        std::vector<std::int32_t> pcs;
        std::vector<std::size_t> caps;  // slots per thread
        std::size_t size = 0;
        void Clear() { size = 0; }
        bool Empty() const { return size == 0; }
        void Push(std::int32_t pc, const std::size_t* c, std::size_t nslots) {
            pcs[size] = pc;
            std::size_t* to = caps.data() + size * nslots;
            // Two slots at a time: a library call per thread would cost more than the copy.
            for (std::size_t i = 0; i < nslots; i += 2) {
                to[i] = c[i];
                to[i + 1] = c[i + 1];
            }
            ++size;
        }
    };
    struct StackEntry {
        std::int32_t pc;  // -1: put slot back
        std::int32_t slot;
        std::size_t value;
    };

    // Follows the empty steps from pc at pos and adds the threads they reach to l.
    void Add(List& l, std::int32_t pc, std::size_t pos, std::size_t* caps);
    void NewGeneration();
    // The next position from pos on where a match may start (the first-byte set), or
    // kUnsetPos when none is left.
    std::size_t NextStart(std::size_t pos) const;

    const Program* p_ = nullptr;
    const Nfa* nfa_ = nullptr;
    std::string_view in_;
    LineSeps seps_;
    List cur_, next_;
    std::vector<std::uint32_t> mark_;
    std::uint32_t gen_ = 0;
    std::vector<StackEntry> stack_;
    std::vector<std::size_t> scratch_;
    std::uint64_t steps_ = 0;
    bool highFirst_ = false;  // some first byte is above 127
};

}  // namespace regexpr
