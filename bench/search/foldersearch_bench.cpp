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
//
// Then the same over two trees made once beside it: build/bench/corpus-crlf, copy1 to
// copy20 with lines ending in CR LF (crlf_* cases), and build/bench/big-file, one file
// of 200 MB of the tree's text among three small ones, whose peak memory (whole process
// against whole process) gives big_file_peak_memory_vs_rg.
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
#include <iterator>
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

// Reads a whole file.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The files of copy1 .. copyN of tree, in name order: of the copies the tree has, or of
// the whole tree when it has none (a tree of one's own need not be made of copies).
std::vector<std::filesystem::path> CopyFiles(const std::string& tree, int copies) {
    std::vector<std::filesystem::path> files;
    const auto add = [&files](const std::filesystem::path& folder) {
        for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
            if (e.is_regular_file())
                files.push_back(e.path());
    };
    bool any = false;
    for (int i = 1; i <= copies; ++i) {
        const std::filesystem::path copy = tree + "/copy" + std::to_string(i);
        if (std::filesystem::is_directory(copy)) {
            add(copy);
            any = true;
        }
    }
    if (!any)
        add(tree);
    std::sort(files.begin(), files.end());
    return files;
}

// Whether dest was made from tree: a folder made from another tree is made again.
bool MadeFrom(const std::string& dest, const std::string& tree) {
    std::ifstream in(dest + "/.made");
    std::string from;
    return in && std::getline(in, from) && from == tree;
}

// dest (made once): copy1 .. copyN of tree with every line ending in CR LF.
bool MakeCrLfTree(const std::string& tree, const std::string& dest, int copies) {
    const std::string done = dest + "/.made";
    if (MadeFrom(dest, tree))
        return true;
    std::filesystem::remove_all(dest);
    for (const auto& file : CopyFiles(tree, copies)) {
        const std::string text = ReadAll(file);
        std::string out;
        out.reserve(text.size() + text.size() / 16);
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
                out += '\r';
            out += text[i];
        }
        const std::filesystem::path to = dest / std::filesystem::relative(file, tree);
        std::filesystem::create_directories(to.parent_path());
        std::ofstream(to, std::ios::binary) << out;
    }
    std::ofstream(done) << tree << "\n";
    return std::filesystem::exists(done);
}

// dest (made once): big.sql, the tree's files one after another up to bytes, and three
// small files.
bool MakeBigFileFolder(const std::string& tree, const std::string& dest, std::uint64_t bytes) {
    const std::string done = dest + "/.made";
    if (MadeFrom(dest, tree))
        return true;
    std::filesystem::remove_all(dest);
    std::filesystem::create_directories(dest);
    const std::vector<std::filesystem::path> files = CopyFiles(tree, 60);
    if (files.size() < 3)
        return false;
    std::ofstream big(dest + "/big.sql", std::ios::binary);
    std::uint64_t written = 0;
    for (std::size_t i = 0; written < bytes; i = (i + 1) % files.size()) {
        const std::string text = ReadAll(files[i]);
        big << text;
        written += text.size();
        if (written == 0 && i + 1 == files.size())
            return false;  // only empty files: the big one would never grow
    }
    big.close();
    for (int i = 0; i < 3; ++i)
        std::filesystem::copy_file(files[static_cast<std::size_t>(i)], dest + "/small" + std::to_string(i) + ".sql");
    std::ofstream(done) << tree << "\n";
    return std::filesystem::exists(done);
}

// Runs one of the Make... steps: a file-system error is said and counts as a failure, so
// the ratios measured before it still print.
template <typename Make>
bool Made(const Make& make) {
    try {
        return make();
    } catch (const std::filesystem::filesystem_error& e) {
        std::cout << e.what() << "\n";
        return false;
    }
}

struct Peaks {
    double ours = 0, rg = 0;
};

const std::vector<std::string> kRgCommon = {"rg", "-j1", "-n", "-m1", "--no-heading", "--no-ignore", "--hidden"};

// One search over tree by both programs: the hit sets, then alternating timed pairs.
void RunCase(const Case& q, const std::string& tree, const std::string& driver, int pairs,
             std::vector<std::pair<std::string, double>>& ratios, Peaks& peaks) {
    std::vector<std::string> ours = {driver};
    ours.insert(ours.end(), q.ours.begin(), q.ours.end());
    ours.push_back(q.text);
    ours.push_back(tree);
    std::vector<std::string> rg = kRgCommon;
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
        peaks.ours = std::max(peaks.ours, a.peakMb);
        peaks.rg = std::max(peaks.rg, b.peakMb);
    }
    if (failed) {
        std::cout << q.name << ": a run failed\n";
        return;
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
    std::vector<std::pair<std::string, double>> ratios;
    Peaks peaks;
    const char* only = std::getenv("LORVANE_BENCH_CASES");
    const std::string chosen = only && *only ? "," + std::string(only) + "," : "";
    const auto wanted = [&](const std::string& name) {
        return chosen.empty() || chosen.find("," + name + ",") != std::string::npos;
    };
    for (const Case& q : cases)
        if (wanted(q.name))
            RunCase(q, tree, driver, pairs, ratios, peaks);

    // Files whose lines end in CR LF: a converted copy of part of the tree.
    const std::string crlf = std::string(LORVANE_BINARY_DIR) + "/../bench/corpus-crlf";
    const std::vector<Case> crlfCases = {
        {"crlf_end", {}, {"-F"}, "end", true},
        {"crlf_end_whole_word", {"-w"}, {"-F", "-w"}, "end", true},
        {"crlf_select_outside_comments", {"-c", "-i"}, {"-F", "-i"}, "select", false},
    };
    if (std::any_of(crlfCases.begin(), crlfCases.end(), [&](const Case& q) { return wanted(q.name); })) {
        if (!Made([&] { return MakeCrLfTree(tree, crlf, 20); })) {
            std::cout << "the CR LF tree cannot be made\n";
        } else {
            for (const Case& q : crlfCases)
                if (wanted(q.name))
                    RunCase(q, crlf, driver, pairs, ratios, peaks);
        }
    }

    // One file of 200 MB among a few small ones: the peak memory of each whole process.
    const std::string bigDir = std::string(LORVANE_BINARY_DIR) + "/../bench/big-file";
    const Case big = {"big_file", {}, {"-F"}, "gc_max_storage_varchar2_len_not_there", true};
    if (wanted(big.name)) {
        if (!Made([&] { return MakeBigFileFolder(tree, bigDir, std::uint64_t{200} << 20); })) {
            std::cout << "the folder with a big file cannot be made\n";
        } else {
            Peaks bigPeaks;
            RunCase(big, bigDir, driver, pairs, ratios, bigPeaks);
            std::cout << "peak memory over a 200 MB file: ours " << bigPeaks.ours << " MB, rg " << bigPeaks.rg
                      << " MB\n";
            if (bigPeaks.rg > 0)
                ratios.push_back({"big_file_peak_memory_vs_rg", bigPeaks.ours / bigPeaks.rg});
        }
    }
    const double ourPeak = peaks.ours, rgPeak = peaks.rg;
    std::cout << "peak memory: ours " << ourPeak << " MB, rg " << rgPeak << " MB\n";
    std::cout << "load average at end: " << LoadAverage() << "\n";
    for (const auto& [name, x] : ratios)
        std::cout << "ratio " << name << " " << x << "\n";
    if (rgPeak > 0)
        std::cout << "ratio peak_memory_vs_rg " << ourPeak / rgPeak << "\n";
    return 0;
}
