// Speed of TRegExpr against PCRE2 (interpreter and JIT), RE2 and std::regex on generated
// PL/SQL-like text. Prints Google Benchmark's table, then the engine ratios (CPU time),
// then one "ratio <name> <x>" line per workload and engine compared (ours / theirs,
// below 1 is faster) and one "giveups <name> <n>" line per workload: how often our engine
// gave up.
//   W1: one line at a time (AssignInputString + Exec + ExecNext), about 1M lines.
//   W2: a whole object text joined by CR LF, no match / a match on the last line.
//   W3: a code base of 500 package bodies (70,000 lines), one line at a time.
//   W4: the same code base, one whole package body at a time.
//   W5: worst cases, by input length, with the longest single call as a counter.
//   W6: 50 MB single lines that defeat a plain backtracker, with the longest call.
//   W7, W8: searches of real code, whole files (first match) and lines (every match), on
//       the real corpus (LORVANE_BENCH_CORPUS: an unpacked copy of the shared corpus) and
//       on the generated one.
//   W9: long single lines a backtracker gives up on, ours against RE2.
//   W10: the first match in a 16 MB single line of statements, against every engine but
//       std::regex: a comment to the line's end, a select list up to its last "from".
//   C: compiling a pattern and its first search of one short line (the cost of a pattern
//       given to the engine), with a "ratio compile_<name> <x>" line against PCRE2.
#include <benchmark/benchmark.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Corpus.h"
#include "Engines.h"

using namespace regexbench;

namespace {

// ---- Workloads ----

struct Case {
    const char* id;
    const char* pattern;
    bool ci;
};

const Case kW1[] = {
    {"literal", "get_customer", false},
    {"literal-i", "get_customer", true},
    {"anchored-dotstar", "^  insert.*values", false},
    {"word-class", "\\bget_[a-z]+\\b", false},
    {"alternation", "(insert|update|delete)\\s+into", false},
};

void RegisterW1() {
    for (const Case& c : kW1)
        for (int k = 0; k < kKinds; ++k) {
            const std::string name = std::string("W1/") + c.id + "/" + kKindNames[k];
            benchmark::RegisterBenchmark(name.c_str(), [c, k](benchmark::State& st) {
                auto e = Make(static_cast<Kind>(k), c.pattern, c.ci);
                const auto& lines = Lines();
                long found = 0;
                for (auto _ : st) {
                    for (const std::string& l : lines)
                        found += e->CountAll(l);
                }
                st.counters["matches"] = static_cast<double>(found) / static_cast<double>(st.iterations());
                st.SetItemsProcessed(st.iterations() * static_cast<long>(lines.size()));
            })->Unit(benchmark::kMillisecond);
        }
}

void RegisterW2() {
    const struct {
        const char* id;
        const char* pattern;
        bool marker;
    } cases[] = {
        {"no-match", "\\bdbms_lock\\.sleep\\s*\\(", false},
        {"last-line", "^end\\s+zz_last_marker;$", true},
    };
    for (const auto& c : cases)
        for (int lines : {1'000, 10'000, 100'000})
            for (int k = 0; k < kKinds; ++k) {
                const std::string name = std::string("W2/") + c.id + "/" + std::to_string(lines) + "/" + kKindNames[k];
                const std::string pattern = c.pattern;
                const bool marker = c.marker;
                benchmark::RegisterBenchmark(name.c_str(), [pattern, marker, lines, k](benchmark::State& st) {
                    const std::string text = ObjectText(lines, marker);
                    auto e = Make(static_cast<Kind>(k), pattern, false);
                    int found = 0;
                    for (auto _ : st)
                        found = e->CountAll(text);
                    st.counters["matches"] = found;
                    st.SetBytesProcessed(st.iterations() * static_cast<long>(text.size()));
                })->Unit(benchmark::kMicrosecond);
            }
}

void RegisterW5() {
    const struct {
        const char* id;
        const char* pattern;
        std::vector<int> lengths;
    } cases[] = {
        {"nested-plus", "(a+)+b", {12, 16, 20, 24, 28, 64, 1024}},
        {"overlapping-alt", "(a|aa)*c", {16, 24, 32, 40, 64, 1024}},
        {"repeated-word", "(\\w+)\\s+\\1", {1'000, 10'000, 100'000}},
    };
    for (const auto& c : cases)
        for (int n : c.lengths)
            for (int k = 0; k < kKinds; ++k) {
                const bool repeated = std::string(c.id) == "repeated-word";
                // std::regex has no work bound: keep it to lengths it survives. RE2 has no
                // back-references.
                if (static_cast<Kind>(k) == Kind::Std && ((!repeated && n > 20) || (repeated && n > 10'000)))
                    continue;
                if (static_cast<Kind>(k) == Kind::Re2 && repeated)
                    continue;
                const std::string name = std::string("W5/") + c.id + "/" + std::to_string(n) + "/" + kKindNames[k];
                std::string text;
                if (repeated) {
                    Gen g;
                    while (static_cast<int>(text.size()) < n) {
                        text += g.Word();
                        text += std::to_string(g.Next() % 1000) + " ";
                    }
                } else {
                    // Defeats the must-have literal: the needed letter is there, after a stop.
                    text = std::string(static_cast<std::size_t>(n), 'a') +
                           (c.pattern[1] == 'a' && c.pattern[2] == '+' ? "!b" : "!c");
                }
                const std::string pattern = c.pattern;
                benchmark::RegisterBenchmark(name.c_str(), [pattern, text, k](benchmark::State& st) {
                    auto e = Make(static_cast<Kind>(k), pattern, false);
                    double longest = 0;
                    for (auto _ : st) {
                        const auto t0 = std::chrono::steady_clock::now();
                        benchmark::DoNotOptimize(e->CountAll(text));
                        const std::chrono::duration<double, std::milli> d = std::chrono::steady_clock::now() - t0;
                        longest = std::max(longest, d.count());
                    }
                    st.counters["longest_ms"] = longest;
                })->Unit(benchmark::kMicrosecond);
            }
}

// Gave-up counts of our engine by workload; a give-up where another engine matches is a
// false "no hit".
std::map<std::string, long>& GiveUps() {
    static std::map<std::string, long> g;
    return g;
}

const Case kCorpusCases[] = {
    {"dotstar-todo-i", ".*todo", true},
    {"dotstar-commit-i", ".*commit;", true},
    {"dml-into-i", "(insert|update|delete)\\s+into", true},
    {"procedure-i", "^\\s*procedure\\s+\\w+", true},
    {"raise-error", ".*raise_application_error", false},
};

void RegisterW3W4() {
    for (const Case& c : kCorpusCases)
        for (int k = 0; k < kKinds; ++k) {
            if (static_cast<Kind>(k) == Kind::Std)
                continue;  // minutes per run
            for (const bool whole : {false, true}) {
                const std::string id = std::string(whole ? "W4/" : "W3/") + c.id;
                const std::string name = id + "/" + kKindNames[k];
                benchmark::RegisterBenchmark(name.c_str(), [c, k, whole, id](benchmark::State& st) {
                    auto e = Make(static_cast<Kind>(k), c.pattern, c.ci);
                    const auto& texts = whole ? CorpusFiles() : CorpusLines();
                    long found = 0, gaveUp = 0;
                    for (auto _ : st) {
                        found = gaveUp = 0;
                        for (const std::string& t : texts) {
                            const int n = e->CountAll(t);
                            if (n < 0)
                                ++gaveUp;
                            else
                                found += n;
                        }
                    }
                    st.counters["matches"] = static_cast<double>(found);
                    st.counters["giveups"] = static_cast<double>(gaveUp);
                    if (k == static_cast<int>(Kind::Ours))
                        GiveUps()[id] = gaveUp;
                })->Unit(benchmark::kMillisecond);
            }
        }
}

// 50 MB single lines. PCRE2 and std::regex are quadratic on them (a start at every
// letter, each running to the end): only ours and RE2 run.
void RegisterW6() {
    constexpr std::size_t kLen = 50u << 20;
    const auto letters = [](std::size_t n, char without) {
        std::string s;
        s.reserve(n + 8);
        for (char c = 'a'; s.size() < n; c = c == 'z' ? 'a' : static_cast<char>(c + 1))
            if (c != without)
                s += c;
        return s;
    };
    const struct {
        const char* id;
        const char* pattern;
        std::function<std::string()> text;
    } cases[] = {
        {"q-plus-r", "q+r", [] { return std::string(kLen, 'q') + "!r"; }},
        {"word-id", "[a-z]+_id\\b", [=] { return letters(kLen, '_') + " x_id"; }},
        {"word-r", "\\w+r", [=] { return letters(kLen, 'r') + " xr"; }},
    };
    for (const auto& c : cases)
        for (const Kind k : {Kind::Ours, Kind::Re2}) {
            const std::string id = std::string("W6/") + c.id;
            const std::string name = id + "/" + kKindNames[static_cast<int>(k)];
            const std::string pattern = c.pattern;
            const auto make = c.text;
            benchmark::RegisterBenchmark(name.c_str(),
                                         [pattern, make, k, id](benchmark::State& st) {
                                             static std::map<std::string, std::string> texts;
                                             std::string& text = texts[id];
                                             if (text.empty())
                                                 text = make();
                                             auto e = Make(k, pattern, false);
                                             double longest = 0;
                                             int found = 0;
                                             for (auto _ : st) {
                                                 const auto t0 = std::chrono::steady_clock::now();
                                                 found = e->CountAll(text);
                                                 const std::chrono::duration<double, std::milli> d =
                                                     std::chrono::steady_clock::now() - t0;
                                                 longest = std::max(longest, d.count());
                                             }
                                             st.counters["longest_ms"] = longest;
                                             st.counters["matches"] = found;
                                             if (k == Kind::Ours)
                                                 GiveUps()[id] = found < 0 ? 1 : 0;
                                         })
                ->Unit(benchmark::kMillisecond)
                ->Iterations(3);
        }
}

// The searches of real code: W7 the first match of each whole file (the hit check of a
// whole text), W8 every match of each line, on the real corpus (LORVANE_BENCH_CORPUS) and
// on the generated one. PCRE2 and RE2 only: std::regex takes minutes.
const Case kCodeCases[] = {
    {"assign-concat", ":=\\s*\\w+\\s*\\|\\|", false},
    {"string-literal", "'[^']*'", false},
    {"get-word", "\\bget_\\w+\\b", false},
    {"raise-20xxx", "raise_application_error\\s*\\(\\s*-20\\d{3}", false},
    {"keywords-50",
     "\\b(begin|end|if|then|else|elsif|loop|while|for|return|is|as|procedure|function|package|body|declare|"
     "exception|when|others|raise|null|commit|rollback|select|insert|update|delete|into|from|where|and|or|not|in|"
     "exists|between|like|order|by|group|having|union|cursor|open|fetch|close|type|record|table|values)\\b",
     true},
    {"repeated-word", "(\\w+)\\s+\\1", false},
};

void RegisterW7W8() {
    for (const bool real : {true, false}) {
        if (real && RealFiles().empty())
            continue;
        for (const Case& c : kCodeCases)
            for (const Kind k : {Kind::Ours, Kind::Pcre, Kind::PcreJit, Kind::Re2}) {
                if (k == Kind::Re2 && std::string(c.id) == "repeated-word")
                    continue;
                for (const bool whole : {true, false}) {
                    const std::string id = std::string(whole ? "W7/" : "W8/") + (real ? "real/" : "generated/") + c.id;
                    const std::string name = id + "/" + kKindNames[static_cast<int>(k)];
                    benchmark::RegisterBenchmark(name.c_str(), [c, k, whole, real, id](benchmark::State& st) {
                        auto e = Make(k, c.pattern, c.ci);
                        const auto& texts =
                            real ? (whole ? RealFiles() : RealLines()) : (whole ? CorpusFiles() : CorpusLines());
                        long found = 0, gaveUp = 0;
                        for (auto _ : st) {
                            found = gaveUp = 0;
                            for (const std::string& t : texts) {
                                const int n = e->CountAll(t, whole ? 1 : INT_MAX);
                                if (n < 0)
                                    ++gaveUp;
                                else
                                    found += n;
                            }
                        }
                        st.counters["matches"] = static_cast<double>(found);
                        if (k == Kind::Ours)
                            GiveUps()[id] = gaveUp;
                    })->Unit(benchmark::kMillisecond);
                }
            }
    }
}

// Long single lines of the kinds a backtracker gives up on, and every match of a lazy
// ".*?;" over a 16 MB line of statements: ours against RE2 (linear by construction).
void RegisterW9() {
    const auto repeat = [](const std::string& piece, std::size_t bytes, const std::string& end) {
        std::string s;
        s.reserve(bytes + end.size() + piece.size());
        while (s.size() < bytes)
            s += piece;
        return s + end;
    };
    const auto statements = [] {
        std::string s;
        for (std::size_t i = 0; s.size() < (16u << 20); ++i) {
            const std::string& l = CorpusLines()[i % CorpusLines().size()];
            const std::size_t b = l.find_first_not_of(' ');
            if (b != std::string::npos && l.back() == ';')
                s += l.substr(b) + " ";
        }
        return s;
    };
    const auto columns = [] {
        std::string s;
        for (int i = 0; s.size() < (8u << 20); ++i)
            s += "col_" + std::to_string(i) + ", ";
        return s + "last_col;";
    };
    const auto values = [] {
        std::string s = "insert into t VALUES (";
        for (int i = 0; s.size() < (16u << 20); ++i)
            s += "'v" + std::to_string(i) + "', ";
        return s + "'end')";
    };
    const struct {
        const char* id;
        const char* pattern;
        bool ci;
        std::function<std::string()> text;
    } cases[] = {
        {"lazy-to-semicolon-16MB", ".*?;", false, statements},
        {"group-plus-4MB", "(ab)+c", false, [=] { return repeat("ab", 4u << 20, "c"); }},
        {"column-list-8MB", "(\\w+,\\s*)+\\w+;", false, columns},
        {"insert-values-16MB", "values\\s*\\((\\s*'[^']*'\\s*,)*\\s*'[^']*'\\s*\\)", true, values},
        {"quoted-4MB", "'([^']|'')*'", false, [=] { return "'" + repeat("it''s ", 4u << 20, "'"); }},
        {"nested-plus-16MB", "(a+)+b", false, [=] { return repeat("a", 16u << 20, "!b"); }},
        {"overlapping-alt-16MB", "(a|aa)*c", false, [=] { return repeat("a", 16u << 20, "!c"); }},
        {"leading-group-16K", "(\\w+)@", false, [=] { return repeat("a", 16'000, "!b@"); }},
        {"lazy-lead-16K", "[a-z]+?[0-9]", false, [=] { return repeat("a", 16'000, "!b@"); }},
        {"zebra-i-400K", "zebra", true, [=] { return repeat("zebra_", 2'400'000, ""); }},
    };
    for (const auto& c : cases)
        for (const Kind k : {Kind::Ours, Kind::Re2}) {
            const std::string id = std::string("W9/") + c.id;
            const std::string name = id + "/" + kKindNames[static_cast<int>(k)];
            const std::string pattern = c.pattern;
            const bool ci = c.ci;
            const auto make = c.text;
            benchmark::RegisterBenchmark(name.c_str(),
                                         [pattern, ci, make, k, id](benchmark::State& st) {
                                             static std::map<std::string, std::string> texts;
                                             std::string& text = texts[id];
                                             if (text.empty())
                                                 text = make();
                                             auto e = Make(k, pattern, ci);
                                             int found = 0;
                                             for (auto _ : st)
                                                 found = e->CountAll(text);
                                             st.counters["matches"] = found;
                                             if (k == Kind::Ours)
                                                 GiveUps()[id] = found < 0 ? 1 : 0;
                                         })
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1);
        }
}

void RegisterW10() {
    const auto line = [] {
        std::string s = "begin -- ";
        for (std::size_t i = 0; s.size() < (16u << 20); ++i) {
            const std::string& l = CorpusLines()[i % CorpusLines().size()];
            const std::size_t b = l.find_first_not_of(' ');
            if (b != std::string::npos)
                s += l.substr(b) + " ";
        }
        return s;
    };
    const Case cases[] = {
        {"comment-to-end-16MB", "--.*$", false},
        {"select-from-16MB", "select\\s+.*\\s+from", true},
    };
    for (const Case& c : cases)
        for (const Kind k : {Kind::Ours, Kind::Pcre, Kind::PcreJit, Kind::Re2}) {
            const std::string id = std::string("W10/") + c.id;
            const std::string name = id + "/" + kKindNames[static_cast<int>(k)];
            benchmark::RegisterBenchmark(name.c_str(), [c, k, line, id](benchmark::State& st) {
                static std::string text;
                if (text.empty())
                    text = line();
                auto e = Make(k, c.pattern, c.ci);
                int found = 0;
                for (auto _ : st)
                    found = e->CountAll(text, 1);
                st.counters["matches"] = found;
                if (k == Kind::Ours)
                    GiveUps()[id] = found < 0 ? 1 : 0;
            })->Unit(benchmark::kMillisecond);
        }
}

// Compiling: a fresh engine per pattern, its first search on one short line (ours builds
// the DFA's tables there, PCRE2 its match data). PCRE2's interpreter is the reference.
void RegisterCompile() {
    const Case cases[] = {
        {"literal", "get_customer", false},
        {"word-class", "\\bget_[a-z]+\\b", false},
        {"alternation-i", "(insert|update|delete)\\s+into", true},
        {"line-start-i", "^\\s*procedure\\s+\\w+", true},
        {"raise-20xxx", "raise_application_error\\s*\\(\\s*-20\\d{3}", false},
        {"repeated-word", "(\\w+)\\s+\\1", false},
        {"keywords-50", kCodeCases[4].pattern, true},
    };
    const std::string line = "  l_total := l_total + get_amount(p_id); -- sum";
    for (const Case& c : cases)
        for (const Kind k : {Kind::Ours, Kind::Pcre, Kind::Re2}) {
            if (k == Kind::Re2 && std::string(c.id) == "repeated-word")
                continue;
            const std::string name = std::string("C/") + c.id + "/" + kKindNames[static_cast<int>(k)];
            benchmark::RegisterBenchmark(name.c_str(), [c, k, line](benchmark::State& st) {
                for (auto _ : st) {
                    auto e = Make(k, c.pattern, c.ci);
                    benchmark::DoNotOptimize(e->CountAll(line, 1));
                }
            })->Unit(benchmark::kMicrosecond);
        }
}

// Collects every run's time so that the ratios can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        // CPU time (every engine runs in one thread): less shaken by other work on the
        // machine than wall time. With --benchmark_repetitions the median counts.
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration)
                times_[r.benchmark_name()] = r.GetAdjustedCPUTime() * Scale(r.time_unit);
            else if (r.aggregate_name == "median")
                times_[r.run_name.str()] = r.GetAdjustedCPUTime() * Scale(r.time_unit);
    }

    void PrintRatios() const {
        std::map<std::string, std::map<std::string, double>> byCase;
        for (const auto& [full, t] : times_) {
            // A fixed iteration count adds "/iterations:N" to the name.
            const std::string name = full.substr(0, full.find("/iterations:"));
            const auto slash = name.rfind('/');
            byCase[name.substr(0, slash)][name.substr(slash + 1)] = t;
        }
        std::printf("\n%-36s %12s %12s %12s %12s %12s %10s %10s %10s %10s\n", "case", "ours ms", "pcre2 ms", "jit ms",
                    "re2 ms", "std ms", "ours/pcre2", "ours/jit", "ours/re2", "ours/std");
        for (const auto& [c, m] : byCase) {
            const auto get = [&](const char* k) {
                const auto it = m.find(k);
                return it == m.end() ? -1.0 : it->second;
            };
            const double o = get("ours"), p = get("pcre2"), j = get("pcre2-jit"), r = get("re2"), s = get("std-regex");
            const auto ratio = [](double a, double b) { return a > 0 && b > 0 ? a / b : -1.0; };
            std::printf("%-36s %12.3f %12.3f %12.3f %12.3f %12.3f %10.2f %10.2f %10.2f %10.2f\n", c.c_str(), o, p, j, r,
                        s, ratio(o, p), ratio(o, j), ratio(o, r), ratio(o, s));
        }
        std::printf("\n");
        for (const auto& [c, m] : byCase) {
            const auto it = m.find("ours");
            if (it == m.end())
                continue;
            for (const auto& [engine, t] : m)
                if (engine != "ours" && t > 0)
                    std::printf("ratio %s/vs-%s %.3f\n", c.c_str(), engine.c_str(), it->second / t);
            if (c.rfind("W6/", 0) == 0)
                std::printf("ratio %s/ours-ms %.1f\n", c.c_str(), it->second);
            if (const auto pc = m.find("pcre2"); c.rfind("C/", 0) == 0 && pc != m.end() && pc->second > 0)
                std::printf("ratio compile_%s %.3f\n", c.c_str() + 2, it->second / pc->second);
        }
        for (const auto& [c, n] : GiveUps())
            std::printf("giveups %s %ld\n", c.c_str(), n);
    }

private:
    static double Scale(benchmark::TimeUnit u) {
        switch (u) {
            case benchmark::kNanosecond: return 1e-6;
            case benchmark::kMicrosecond: return 1e-3;
            case benchmark::kMillisecond: return 1.0;
            case benchmark::kSecond: return 1e3;
        }
        return 1.0;
    }
    std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
    RegisterCompile();
    RegisterW1();
    RegisterW2();
    RegisterW3W4();
    RegisterW5();
    RegisterW6();
    RegisterW7W8();
    RegisterW9();
    RegisterW10();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
