// The folder search over one file of a single 2.4 MB line of empty block comments with
// the text at its end, comments excluded (each cut of the line and each piece's check
// reads the line's comments), against ripgrep (one thread) on the same file: both as
// whole processes, the program through its folder search (foldersearch_run -c).
// Alternating pairs after a warm-up, medians; prints "ratio <name> <x>" lines (our
// time / ripgrep's, wall and processor time). LORVANE_BENCH_RUNS sets the pairs (7).
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "bench/search/ProcessRun.h"

int main() {
    if (std::system("command -v rg > /dev/null 2>&1") != 0) {
        std::cout << "ripgrep (rg) is not installed: nothing to compare with\n";
        return 0;
    }
    std::error_code ec;
    const std::string self = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path().string();
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "lorvane-longline-bench";
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir);
    {
        std::ofstream out(dir / "a.sql", std::ios::binary);
        std::string line;
        for (int i = 0; i < 600000; ++i)
            line += "/**/";
        out << line << "zebra;\n";
    }
    const char* runsEnv = std::getenv("LORVANE_BENCH_RUNS");
    const int pairs = runsEnv && *runsEnv ? std::max(1, std::atoi(runsEnv)) : 7;
    const std::vector<std::string> ours = {self + "/foldersearch_run", "-c", "--hits", "zebra", dir.string()};
    const std::vector<std::string> rg = {"rg",          "-j1",      "-n", "-m1",   "--no-heading",
                                         "--no-ignore", "--hidden", "-e", "zebra", dir.string()};
    const bench::RunResult warmOurs = bench::Run(ours, true);
    const bench::RunResult warmRg = bench::Run(rg, true);
    const bool same =
        warmOurs.out == (dir / "a.sql").string() + ":1\n" && warmRg.out.rfind(dir.string() + "/a.sql:1:", 0) == 0;
    std::vector<double> ourTimes, rgTimes, ourCpu, rgCpu;
    for (int i = 0; i < pairs; ++i) {
        const bench::RunResult a = bench::Run(ours, false);
        const bench::RunResult b = bench::Run(rg, false);
        if (a.seconds < 0 || b.seconds < 0) {
            std::cout << "a run failed\n";
            return 1;
        }
        ourTimes.push_back(a.seconds);
        rgTimes.push_back(b.seconds);
        ourCpu.push_back(a.cpu);
        rgCpu.push_back(b.cpu);
    }
    std::filesystem::remove_all(dir, ec);
    const double o = bench::Median(ourTimes), t = bench::Median(rgTimes);
    const double oc = bench::Median(ourCpu), tc = bench::Median(rgCpu);
    std::cout << "long line of block comments (2.4 MB): ours " << o << " s (cpu " << oc << " s); rg -j1 " << t
              << " s (cpu " << tc << " s); line 1 as rg says: " << (same ? "yes" : "NO") << "\n";
    std::cout << "ratio longline_comments_vs_rg " << o / t << "\n";
    std::cout << "ratio longline_comments_cpu_vs_rg " << oc / tc << "\n";
    return 0;
}
