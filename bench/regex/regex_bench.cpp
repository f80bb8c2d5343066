// Speed of TRegExpr against PCRE2 (interpreter and JIT) and std::regex on generated
// PL/SQL-like text. Prints Google Benchmark's table, then the engine/PCRE2 ratios.
//   W1: one line at a time (AssignInputString + Exec + ExecNext), about 1M lines.
//   W2: a whole object text joined by CR LF, no match / a match on the last line.
//   W5: worst cases, by input length, with the longest single call as a counter.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "core/regex/RegExpr.h"

namespace {

// ---- Engines behind one small interface ----

class Engine {
public:
    virtual ~Engine() = default;
    // Number of matches in text (each search goes on after the previous match).
    virtual int CountAll(std::string_view text) = 0;
};

class OursEngine : public Engine {
public:
    OursEngine(const std::string& pattern, bool ci) {
        // The program's settings: "." stops at line breaks, "^" and "$" work per line.
        re_.SetModifierFlag(3, false);
        re_.SetModifierFlag(5, true);
        re_.SetModifierFlag(1, ci);
        re_.AssignExpression(pattern);
        re_.CompilePattern();
    }
    int CountAll(std::string_view text) override {
        int n = 0;
        re_.AssignInputString(text);
        try {
            for (bool ok = re_.Exec(); ok; ok = re_.ExecNext())
                ++n;
        } catch (const ERegExpr&) {
            // Too complex: counted as not matching, as the callers do.
        }
        return n;
    }

private:
    TRegExpr re_;
};

class PcreEngine : public Engine {
public:
    PcreEngine(const std::string& pattern, bool ci, bool jit) {
        pcre2_compile_context* cc = pcre2_compile_context_create(nullptr);
        pcre2_set_newline(cc, PCRE2_NEWLINE_ANYCRLF);
        int err;
        PCRE2_SIZE off;
        const uint32_t opts = PCRE2_UTF | PCRE2_MULTILINE | (ci ? PCRE2_CASELESS : 0);
        code_ = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), opts, &err, &off, cc);
        pcre2_compile_context_free(cc);
        if (!code_)
            throw std::runtime_error("PCRE2 compile failed: " + pattern);
        if (jit)
            pcre2_jit_compile(code_, PCRE2_JIT_COMPLETE);
        md_ = pcre2_match_data_create_from_pattern(code_, nullptr);
    }
    ~PcreEngine() override {
        pcre2_match_data_free(md_);
        pcre2_code_free(code_);
    }
    int CountAll(std::string_view text) override {
        int n = 0;
        PCRE2_SIZE at = 0;
        const auto* s = reinterpret_cast<PCRE2_SPTR>(text.data());
        while (at <= text.size()) {
            const int rc = pcre2_match(code_, s, text.size(), at, PCRE2_NO_UTF_CHECK, md_, nullptr);
            if (rc < 0)
                break;
            ++n;
            const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(md_);
            at = ov[1] > ov[0] ? ov[1] : ov[1] + 1;
        }
        return n;
    }

private:
    pcre2_code* code_ = nullptr;
    pcre2_match_data* md_ = nullptr;
};

class StdEngine : public Engine {
public:
    StdEngine(const std::string& pattern, bool ci)
        : re_(pattern, std::regex::ECMAScript | std::regex::multiline | (ci ? std::regex::icase : std::regex::ECMAScript)) {}
    int CountAll(std::string_view text) override {
        int n = 0;
        for (std::cregex_iterator it(text.data(), text.data() + text.size(), re_), end; it != end; ++it)
            ++n;
        return n;
    }

private:
    std::regex re_;
};

enum class Kind { Ours, Pcre, PcreJit, Std };
const char* const kKindNames[] = {"ours", "pcre2", "pcre2-jit", "std-regex"};

std::unique_ptr<Engine> Make(Kind k, const std::string& pattern, bool ci) {
    switch (k) {
        case Kind::Ours: return std::make_unique<OursEngine>(pattern, ci);
        case Kind::Pcre: return std::make_unique<PcreEngine>(pattern, ci, false);
        case Kind::PcreJit: return std::make_unique<PcreEngine>(pattern, ci, true);
        case Kind::Std: return std::make_unique<StdEngine>(pattern, ci);
    }
    return nullptr;
}

// ---- Generated text ----

class Gen {
public:
    std::uint32_t Next() {
        state_ = state_ * 1664525u + 1013904223u;
        return state_ >> 8;
    }
    const char* Word() {
        static const char* const kWords[] = {"customer", "order_id", "amount", "status", "created_at", "pkg_util",
                                             "invoice", "line_no", "total", "cursor_row", "batch", "client_ref",
                                             "name", "descr", "val", "flag"};
        return kWords[Next() % std::size(kWords)];
    }
    std::string Line() {
        std::string s;
        char buf[256];
        switch (Next() % 10) {
            case 0: std::snprintf(buf, sizeof buf, "  l_%s := pkg_util.get_%s(p_%s);", Word(), Word(), Word()); break;
            case 1: std::snprintf(buf, sizeof buf, "  insert into t_%s (%s, %s) values (l_%s, %u);", Word(), Word(), Word(), Word(), Next() % 1000); break;
            case 2: std::snprintf(buf, sizeof buf, "  update t_%s set %s = %u where %s = p_%s;", Word(), Word(), Next() % 100, Word(), Word()); break;
            case 3: std::snprintf(buf, sizeof buf, "  -- r\xC3\xA9vision: %s %s %s", Word(), Word(), Word()); break;
            case 4: std::snprintf(buf, sizeof buf, "  select %s into l_%s from t_%s where %s = %u;", Word(), Word(), Word(), Word(), Next() % 1000); break;
            case 5: std::snprintf(buf, sizeof buf, "  if l_%s is null or l_%s > %u then", Word(), Word(), Next() % 50); break;
            case 6: std::snprintf(buf, sizeof buf, "  delete from t_%s where %s < sysdate - %u;", Word(), Word(), Next() % 30); break;
            case 7: std::snprintf(buf, sizeof buf, "  dbms_output.put_line('%s: ' || l_%s || ' ' || l_%s);", Word(), Word(), Word()); break;
            case 8: std::snprintf(buf, sizeof buf, "  end if; -- GET_%s", Word()); break;
            default: std::snprintf(buf, sizeof buf, "  l_%s := nvl(l_%s, 0) + get_customer_%s(%u);", Word(), Word(), Word(), Next() % 9); break;
        }
        s = buf;
        while (s.size() < 40)
            s += " -- pad";
        if (s.size() > 120)
            s.resize(120);
        return s;
    }

private:
    std::uint32_t state_ = 12345;
};

const std::vector<std::string>& Lines() {
    static const std::vector<std::string> lines = [] {
        Gen g;
        std::vector<std::string> v;
        v.reserve(1'000'000);
        for (int i = 0; i < 1'000'000; ++i)
            v.push_back(g.Line());
        return v;
    }();
    return lines;
}

std::string ObjectText(int lines, bool lastLineMarker) {
    Gen g;
    std::string t;
    for (int i = 0; i < lines; ++i) {
        t += g.Line();
        t += "\r\n";
    }
    t += lastLineMarker ? "end zz_last_marker;" : "end;";
    return t;
}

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
        for (int k = 0; k < 4; ++k) {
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
            for (int k = 0; k < 4; ++k) {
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
            for (int k = 0; k < 4; ++k) {
                const bool repeated = std::string(c.id) == "repeated-word";
                // std::regex has no work bound: keep it to lengths it survives.
                if (static_cast<Kind>(k) == Kind::Std && ((!repeated && n > 20) || (repeated && n > 10'000)))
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
                    text = std::string(static_cast<std::size_t>(n), 'a') + (c.pattern[1] == 'a' && c.pattern[2] == '+' ? "!b" : "!c");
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

// Collects every run's time so that the ratios can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration)
                times_[r.benchmark_name()] = r.GetAdjustedRealTime() * Scale(r.time_unit);
    }

    void PrintRatios() const {
        std::map<std::string, std::map<std::string, double>> byCase;
        for (const auto& [name, t] : times_) {
            const auto slash = name.rfind('/');
            byCase[name.substr(0, slash)][name.substr(slash + 1)] = t;
        }
        std::printf("\n%-36s %12s %12s %12s %12s %10s %10s %10s\n", "case", "ours ms", "pcre2 ms", "jit ms",
                    "std ms", "ours/pcre2", "ours/jit", "ours/std");
        for (const auto& [c, m] : byCase) {
            const auto get = [&](const char* k) {
                const auto it = m.find(k);
                return it == m.end() ? -1.0 : it->second;
            };
            const double o = get("ours"), p = get("pcre2"), j = get("pcre2-jit"), s = get("std-regex");
            const auto ratio = [](double a, double b) { return a > 0 && b > 0 ? a / b : -1.0; };
            std::printf("%-36s %12.3f %12.3f %12.3f %12.3f %10.2f %10.2f %10.2f\n", c.c_str(), o, p, j, s,
                        ratio(o, p), ratio(o, j), ratio(o, s));
        }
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
    RegisterW1();
    RegisterW2();
    RegisterW5();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
