// Storing 100,000 code hits into LSTBL1, building the sort tags and walking them.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include <stdlib.h>

#include "core/state/AppState.h"
#include "search/hits/HitTables.h"

namespace {

constexpr int kHits = 100000;

struct Workspace {
    Workspace() {
        std::string pattern = (std::filesystem::temp_directory_path() / "lorvane-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        dir = pattern;
        CreateHitTables(dir);
        table = std::make_unique<dbf::Table>(dir + "/LSTBL1.DAT");
        CreareIndex(state, *table, "Tag1", 0, true, 0);
        Rec_Sel& r = state.SelP1;
        r.NRRND = 0;
        r.FILTRU = std::string("N");
        r.INS_SPL2 = std::string("0");
        r.TextNo = 1;
        r.SnapAndOr = 3;
        r.TIP_S = std::string("S");
        r.T = std::string("  l_total := l_total + p_amount; -- running sum");
    }
    ~Workspace() {
        table.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    void StoreAll() {
        Rec_Sel& r = state.SelP1;
        static const char* const types[] = {"PACKAGE BODY", "PROCEDURE", "VIEW", "TRIGGER", "FUNCTION"};
        for (int i = 0; i < kHits; ++i) {
            r.OWNER.assign("SCHEMA_").append(std::to_string(i % 37));
            r.NAME.assign("OBJECT_").append(std::to_string((i * 7919) % kHits));
            r.TIP = types[i % 5];
            r.LINE = i % 500 + 1;
            SalvezInDbf(state, r, *table);
        }
    }
    std::uintmax_t Size(const char* name) const { return std::filesystem::file_size(dir + "/" + name); }

    std::string dir;
    AppState state;
    std::unique_ptr<dbf::Table> table;
};

void BM_StoreCodeHits(benchmark::State& st) {
    std::uintmax_t dat = 0;
    for (auto _ : st) {
        st.PauseTiming();
        Workspace ws;
        st.ResumeTiming();
        ws.StoreAll();
        st.PauseTiming();
        if (ws.table->RecordCount() != kHits)
            st.SkipWithError("rows missing");
        dat = ws.Size("LSTBL1.DAT");
        st.ResumeTiming();
    }
    st.counters["hits/s"] = benchmark::Counter(static_cast<double>(kHits) * static_cast<double>(st.iterations()),
                                               benchmark::Counter::kIsRate);
    st.counters["DAT_bytes"] = static_cast<double>(dat);
}

void BM_BuildSortTags(benchmark::State& st) {
    Workspace ws;
    ws.StoreAll();
    for (auto _ : st)
        CreareIndex(ws.state, *ws.table, "Tag2", 1, true, 0);
    st.counters["rows/s"] = benchmark::Counter(static_cast<double>(kHits) * static_cast<double>(st.iterations()),
                                               benchmark::Counter::kIsRate);
    st.counters["CDX_bytes"] = static_cast<double>(ws.Size("LSTBL1.CDX"));
}

void BM_WalkTag2MarkingRows(benchmark::State& st) {
    Workspace ws;
    ws.StoreAll();
    CreareIndex(ws.state, *ws.table, "Tag2", 1, true, 0);
    for (auto _ : st) {
        int nr = 0;
        for (ws.table->First(); !ws.table->Eof(); ws.table->Next()) {
            ws.table->Edit();
            ws.table->SetFieldNumber("NRRND", ++nr);
            ws.table->SetField("FILTRU", "Y");
            ws.table->Post();
        }
        if (nr != kHits)
            st.SkipWithError("walk incomplete");
    }
    st.counters["rows/s"] = benchmark::Counter(static_cast<double>(kHits) * static_cast<double>(st.iterations()),
                                               benchmark::Counter::kIsRate);
    st.counters["DAT_bytes"] = static_cast<double>(ws.Size("LSTBL1.DAT"));
}

}  // namespace

BENCHMARK(BM_StoreCodeHits)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BuildSortTags)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WalkTag2MarkingRows)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
