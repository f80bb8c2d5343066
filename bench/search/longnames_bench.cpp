// Storing many file hits whose names are too long for their columns (each goes into
// the long-value list): 20,000 and 40,000 hits of 90-character names, through the
// hit store as the folder search stores them (FillFileHit, SalvezInDbf). Growth is
// linear when twice the hits cost twice the time: prints the times and
// "ratio long_names_40k_per_20k <x>" (2 is linear), and against as many hits with
// short names "ratio long_names_vs_short_names_40k <x>".
#include <iostream>
#include <string>

#include "bench/search/BenchSupport.h"
#include "search/folder/FileHits.h"

namespace {

// Seconds to store n file hits, each name of the given length, in a fresh search.
double StoreHits(bench::Workspace& w, std::size_t n, std::size_t nameLength) {
    w.NewSearch();
    AppState& s = w.state;
    Rec_Sel& rec = s.SelP1;
    rec.TIP_S = "F";
    rec.TIP = "FOLDER";
    rec.TextNo = 1;
    rec.SnapAndOr = 3;
    const auto start = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < n; ++i) {
        std::string name = "pkg_" + std::to_string(i) + "_";
        name += std::string(nameLength > name.size() + 4 ? nameLength - name.size() - 4 : 0, 'n');
        name += ".sql";
        FillFileHit(rec, s.LongValueList, "/srv/code/", name);
        rec.LINE = 1;
        SalvezInDbf(s, rec, *w.table);
    }
    return bench::Seconds(start);
}

}  // namespace

int main() {
    bench::Workspace w;
    double best20 = 1e9, best40 = 1e9, bestShort40 = 1e9;
    for (int run = 0; run < 3; ++run) {
        best20 = std::min(best20, StoreHits(w, 20000, 90));
        best40 = std::min(best40, StoreHits(w, 40000, 90));
        bestShort40 = std::min(bestShort40, StoreHits(w, 40000, 20));
    }
    std::cout << "90-character names: 20,000 hits " << best20 << " s, 40,000 hits " << best40
              << " s; 20-character names: 40,000 hits " << bestShort40 << " s (best of 3)\n";
    std::cout << "ratio long_names_40k_per_20k " << best40 / best20 << "\n";
    std::cout << "ratio long_names_vs_short_names_40k " << best40 / bestShort40 << "\n";
    return 0;
}
