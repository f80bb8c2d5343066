// The folder search against ripgrep (one thread) over real PL/SQL: the program's
// whole folder search (walk, check, store, sort tag, list) run as a process of its
// own (foldersearch_run) against `rg -j1` as a process, both writing into a pipe
// this program drains. Runs alternate (one warm-up each, then pairs); the figures
// are medians. Prints per search the times and whether the (file, first line) sets
// agree, then "ratio <name> <x>" lines (our time / ripgrep's, wall and processor
// time; peak memory likewise).
//
// The tree: LORVANE_BENCH_TREE, else build/bench/corpus-tree, made once with the
// corpus's make-tree.sh (60 copies, about 20,000 files) from LORVANE_CORPUS (default
// ../shared/corpus beside the source tree). LORVANE_BENCH_RUNS sets the pairs (5);
// LORVANE_BENCH_CASES, a comma-separated list of case names, runs only those.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "bench/search/ProcessRun.h"

namespace {

using bench::Median;
using bench::Run;
using bench::RunResult;

using HitSet = std::set<std::string>;

// "file:line" lines (ripgrep's "file:line:text" cut to its first two fields).
HitSet ParseHits(const std::string& out) {
    HitSet hits;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        std::size_t a = line.rfind(':');
        // ripgrep's lines carry the text after the number: the number is the field after the path.
        const std::size_t pathEnd = line.find(':');
        if (pathEnd == std::string::npos)
            continue;
        const std::size_t numEnd = line.find(':', pathEnd + 1);
        a = numEnd == std::string::npos ? line.size() : numEnd;
        hits.insert(line.substr(0, a));
    }
    return hits;
}

struct Case {
    std::string name;
    std::vector<std::string> ours;  // foldersearch_run's options
    std::vector<std::string> rg;    // ripgrep's options besides the common ones
    std::string text;
    bool compareHits;  // comments excluded: ripgrep cannot say the same
};

std::string SelfDir() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(".") : exe.parent_path().string();
}

std::string LoadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string a, b, c;
    in >> a >> b >> c;
    return a + " " + b + " " + c;
}

}  // namespace

int main() {
    const std::string driver = SelfDir() + "/foldersearch_run";
    if (std::system("command -v rg > /dev/null 2>&1") != 0) {
        std::cout << "ripgrep (rg) is not installed: nothing to compare with\n";
        return 0;
    }
    std::string tree;
    if (const char* t = std::getenv("LORVANE_BENCH_TREE"); t && *t) {
        tree = t;
    } else {
        tree = std::string(LORVANE_BINARY_DIR) + "/../bench/corpus-tree";
        const char* c = std::getenv("LORVANE_CORPUS");
        const std::string corpus = c && *c ? c : std::string(LORVANE_SOURCE_DIR) + "/../shared/corpus";
        if (!std::filesystem::exists(tree + "/copy60")) {
            std::filesystem::remove_all(tree);
            const std::string make = "bash '" + corpus + "/make-tree.sh' 60 '" + tree + "' > /dev/null";
            if (std::system(make.c_str()) != 0) {
                std::cout << "the corpus tree cannot be made from " << corpus << "\n";
                return 1;
            }
        }
    }
    tree = std::filesystem::absolute(tree).lexically_normal().string();
    while (tree.size() > 1 && tree.back() == '/')
        tree.pop_back();
    const char* runsEnv = std::getenv("LORVANE_BENCH_RUNS");
    const int pairs = runsEnv && *runsEnv ? std::max(1, std::atoi(runsEnv)) : 5;
    std::size_t files = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(tree))
        files += e.is_regular_file() ? 1 : 0;
    std::cout << "tree: " << tree << " (" << files << " files); " << pairs << " alternating pairs, medians\n";
    std::cout << "load average at start: " << LoadAverage() << "\n";

    const std::vector<Case> cases = {
        {"rare_literal", {}, {"-F"}, "gc_max_storage_varchar2_len", true},
        {"end", {}, {"-F"}, "end", true},
        {"select_case_insensitive", {"-i"}, {"-F", "-i"}, "select", true},
        {"end_whole_word", {"-w"}, {"-F", "-w"}, "end", true},
        {"regex_literal_prefix", {"-e"}, {}, "dbms_[a-z]+[.]create", true},
        {"regex_no_prefix", {"-e"}, {}, "[a-z]+[(][0-9]+[)]", true},
        {"end_outside_comments", {"-c"}, {"-F"}, "end", false},
        {"select_outside_comments", {"-c", "-i"}, {"-F", "-i"}, "select", false},
    };
    const std::vector<std::string> rgCommon = {"rg", "-j1", "-n", "-m1", "--no-heading", "--no-ignore", "--hidden"};
    std::vector<std::pair<std::string, double>> ratios;
    double ourPeak = 0, rgPeak = 0;
    const char* only = std::getenv("LORVANE_BENCH_CASES");
    const std::string chosen = only && *only ? "," + std::string(only) + "," : "";
    for (const Case& q : cases) {
        if (!chosen.empty() && chosen.find("," + q.name + ",") == std::string::npos)
            continue;
        std::vector<std::string> ours = {driver};
        ours.insert(ours.end(), q.ours.begin(), q.ours.end());
        ours.push_back(q.text);
        ours.push_back(tree);
        std::vector<std::string> rg = rgCommon;
        rg.insert(rg.end(), q.rg.begin(), q.rg.end());
        rg.push_back("-e");
        rg.push_back(q.text);
        rg.push_back(tree);

        // The hit sets, which also warm the file cache for both.
        std::vector<std::string> oursHits = ours;
        oursHits.insert(oursHits.begin() + 1, "--hits");
        const HitSet mine = ParseHits(Run(oursHits, true).out);
        const HitSet theirs = ParseHits(Run(rg, true).out);
        std::vector<double> ourTimes, rgTimes, ourCpu, rgCpu;
        bool failed = false;
        for (int i = 0; i < pairs && !failed; ++i) {
            const RunResult a = Run(ours, false);
            const RunResult b = Run(rg, false);
            failed = a.seconds < 0 || b.seconds < 0;
            ourTimes.push_back(a.seconds);
            rgTimes.push_back(b.seconds);
            ourCpu.push_back(a.cpu);
            rgCpu.push_back(b.cpu);
            ourPeak = std::max(ourPeak, a.peakMb);
            rgPeak = std::max(rgPeak, b.peakMb);
        }
        if (failed) {
            std::cout << q.name << ": a run failed\n";
            continue;
        }
        const double o = Median(ourTimes), t = Median(rgTimes);
        const double oc = Median(ourCpu), tc = Median(rgCpu);
        std::cout << q.name << ": ours " << o << " s (cpu " << oc << " s), " << mine.size() << " hit(s); rg -j1 " << t
                  << " s (cpu " << tc << " s), " << theirs.size() << " file(s)";
        if (q.compareHits) {
            const bool same = mine == theirs;
            std::cout << "; same (file, line) set: " << (same ? "yes" : "NO");
            if (!same) {
                for (const auto& h : mine)
                    if (!theirs.count(h)) {
                        std::cout << " [ours only: " << h << "]";
                        break;
                    }
                for (const auto& h : theirs)
                    if (!mine.count(h)) {
                        std::cout << " [rg only: " << h << "]";
                        break;
                    }
            }
        }
        std::cout << "\n";
        ratios.push_back({q.name + "_vs_rg", o / t});
        // On a loaded machine the processor time says more than the wall time.
        ratios.push_back({q.name + "_cpu_vs_rg", oc / tc});
    }
    std::cout << "peak memory: ours " << ourPeak << " MB, rg " << rgPeak << " MB\n";
    std::cout << "load average at end: " << LoadAverage() << "\n";
    for (const auto& [name, x] : ratios)
        std::cout << "ratio " << name << " " << x << "\n";
    if (rgPeak > 0)
        std::cout << "ratio peak_memory_vs_rg " << ourPeak / rgPeak << "\n";
    return 0;
}
