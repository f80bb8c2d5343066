// What the viewer's benchmarks share: the real PL/SQL they show and the clock they read.
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace viewer_bench {

// The bytes of the corpus's PL/SQL files, in archive order:
// /work/shared/corpus/utplsql-plsql.tar.gz, or the archive LORVANE_BENCH_CORPUS names.
// Empty when there is none.
inline std::string CorpusBytes() {
    const char* env = std::getenv("LORVANE_BENCH_CORPUS");
    const std::string archive = env && *env ? env : "/work/shared/corpus/utplsql-plsql.tar.gz";
    const std::string cmd = "tar -xzOf '" + archive + "' 2>/dev/null";
    std::string bytes;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[65536];
        std::size_t n = 0;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
            bytes.append(buf, n);
        pclose(p);
    }
    return bytes;
}

// CPU time of this thread in ms: everything measured runs in the GUI thread, and on a
// shared machine wall time mostly measures the other processes.
inline double ThreadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

inline double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace viewer_bench
