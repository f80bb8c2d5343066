// The line pass behind every list and log line: a result-list line with the list
// rules, a log line with the log rules, and a long line with many spans.
#include <benchmark/benchmark.h>

#include <string>

#include "core/lines/CmpParsG.h"

namespace {

CmpParsLinePass PassWith(const char* rulesFile) {
    ColourRules rules;
    std::string error;
    LoadColourRules(std::string(LORVANE_SOURCE_DIR) + "/data/program/" + rulesFile, rules, error);
    CmpParsLinePass pass;
    pass.SetRules(std::move(rules));
    return pass;
}

void BM_ListLine(benchmark::State& state) {
    CmpParsLinePass pass = PassWith("Pars2_01.txt");
    const std::string line =
        " 17. <^R>Pkg Body      ^><^B>EMPLOYEE_MAINTENANCE_PKG        ^> <^A>HR          ^>"
        "<^g>  ( found column name in table: EMPLOYEES )^><^r>  ( Is Wrapped )^>";
    for (auto _ : state)
        benchmark::DoNotOptimize(pass.Process(line));
}
BENCHMARK(BM_ListLine);

void BM_LogLine(benchmark::State& state) {
    CmpParsLinePass pass = PassWith("Pars3_01a.txt");
    const std::string line = "<^A>12:00:01^>  Except : ErrExecute_N07: " +
                             EscapeMarkup("ORA-00942: table or view does not exist (SELECT * FROM DBA_SOURCE)");
    for (auto _ : state)
        benchmark::DoNotOptimize(pass.Process(line));
}
BENCHMARK(BM_LogLine);

void BM_ManySpans(benchmark::State& state) {
    CmpParsLinePass pass = PassWith("Pars2_01.txt");
    std::string line;
    for (int i = 0; i < state.range(0); ++i)
        line += "<^R>ab^> ";
    for (auto _ : state)
        benchmark::DoNotOptimize(pass.Process(line));
}
BENCHMARK(BM_ManySpans)->Arg(10)->Arg(100)->Arg(1800);

}  // namespace

BENCHMARK_MAIN();
