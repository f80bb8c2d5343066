// A long source shown in the code page as a click on a hit shows it: the viewer's
// colours, the lines, the find word set and marked (not the last show's word: a click
// on another hit brings another), the find run from the hit line 40 lines before the
// end, the first paint. Real PL/SQL: the files of
// /work/shared/corpus/utplsql-plsql.tar.gz joined (LORVANE_BENCH_CORPUS names another
// archive; without one a generated package).
//
// Prints Google Benchmark's table, then one "ratio <name> <x>" line per goal:
//   source_page_20k, source_page_200k  CPU time of the thread from the click's first
//                                      call on the page to its first paint, ours / a
//                                      bare QPlainTextEdit given the same lines, the
//                                      word at the same line selected (medians of
//                                      interleaved runs)
//   idle_gap_200k                      longest event-loop turn while the rest of a
//                                      200,000-line source is painted / 50 ms
//   recolour_gap_20k, recolour_gap_200k  longest turn of the event loop from a colour
//                                      change until every line is repainted / 50 ms
// LORVANE_BENCH_RATIOS_ONLY skips the table, LORVANE_BENCH_20K_ONLY stops after the
// first ratio, LORVANE_BENCH_SAMPLES prints every run.
#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QString>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "ViewerBench.h"
#include "core/state/AppState.h"
#include "viewer/highlighter/SynHighlighterGR001.h"
#include "viewer/select/HitSelect.h"
#include "viewer/views/SourcePage.h"
#include "viewer/views/SynGR001Adapter.h"
#include "viewer/views/TSynMemo.h"

namespace {

constexpr double kGapBudgetMs = 50.0;
constexpr int kHitFromEnd = 40;
// The find words of one show and the next.
const char* const kFindWords[2] = {"l_result", "l_suite"};
const char* const kFindWord = kFindWords[0];

const char* const kBody[] = {
    "  -- Adds one order line and keeps the running total",
    "  procedure add_line(p_order_id in number, p_amount in number) is",
    "    v_total   number(12,2) := 0;",
    "    l_result  varchar2(100) := 'Line ''quoted'' text';",
    "  begin",
    "    select nvl(sum(amount), 0) into v_total",
    "      from order_lines ol",
    "     where ol.order_id = p_order_id /* open lines only */",
    "       and ol.status != 'X';",
    "    v_total := v_total + p_amount;",
    "    if v_total >= 1000 then",
    "      dbms_output.put_line('Total: ' || to_char(v_total));",
    "    end if;",
    "    update orders set total = v_total where id = :new.id;",
    "  exception",
    "    when no_data_found then",
    "      raise_application_error(-20001, \"Quoted$Name#1\" || l_result);",
    "  end add_line;",
    "",
};

// The lines of the corpus's PL/SQL files, in archive order.
std::vector<std::string> CorpusLines() {
    const std::string bytes = viewer_bench::CorpusBytes();
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::size_t lf = bytes.find('\n', at);
        if (lf == std::string::npos)
            lf = bytes.size();
        std::string line = bytes.substr(at, lf - at);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        at = lf + 1;
    }
    return lines;
}

std::vector<std::string> MakeSource(int count) {
    static const std::vector<std::string> corpus = CorpusLines();
    static bool told = false;
    if (!told) {
        std::printf("source: %s\n", corpus.empty() ? "generated package (no corpus)" : "utPLSQL corpus");
        told = true;
    }
    std::vector<std::string> out;
    out.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        out.push_back(corpus.empty() ? kBody[static_cast<std::size_t>(i) % std::size(kBody)]
                                     : corpus[static_cast<std::size_t>(i) % corpus.size()]);
    return out;
}

const std::vector<std::string>& Source(int lines) {
    static const std::vector<std::string> s20k = MakeSource(20000);
    static const std::vector<std::string> s200k = MakeSource(200000);
    return lines == 20000 ? s20k : s200k;
}

// The widgets need an application; the views are drawn offscreen.
bool EnsureApplication() {
    static int argc = 1;
    static char arg0[] = "viewer_sourceview_bench";
    static char* argv[] = {arg0, nullptr};
    if (!QApplication::instance()) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        new QApplication(argc, argv);
    }
    return true;
}

// The code page in a window of a usual size.
struct PageShow {
    bool app = EnsureApplication();
    QTemporaryDir dir;
    AppState state;
    QWidget window;
    TSourcePage* page = nullptr;
    int shows = 0;

    PageShow() {
        state.InstanceIniPath = dir.filePath(QStringLiteral("Lorvane.ini")).toStdString();
        state.StartupDone = true;
        page = new TSourcePage(state, SourcePageNames::Page1());
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(page);
        window.resize(1000, 760);
        window.show();
        QApplication::processEvents();
    }
    // The page's part of a click on a hit: the colours, the lines, the find word, the
    // find from the hit line, the focus, the first paint.
    void Show(const std::vector<std::string>& lines) {
        SetViewerColours(page->Syn());
        page->ShowLines(lines);
        page->FindBox()->SetText(kFindWords[shows++ % 2]);
        page->PreviousButton()->setEnabled(false);
        TSynMemo* view = page->View();
        QTextCursor c(view->document()->findBlockByNumber(view->blockCount() - kHitFromEnd));
        view->setTextCursor(c);
        page->FindInMemo(false);
        view->setFocus();
        view->viewport()->repaint();
    }
    void Clear() {
        page->ShowLines({});
        QApplication::processEvents();
    }
    SynGR001Adapter* Highlighter() const { return page->Highlighter(); }
    // Runs the event loop until every line is painted; the longest turn in ms.
    double RunUntilPainted() {
        double longest = 0;
        QElapsedTimer t;
        while (Highlighter()->PaintPending() || Highlighter()->RehighlightPending()) {
            t.start();
            QApplication::processEvents();
            longest = std::max(longest, static_cast<double>(t.nsecsElapsed()) / 1e6);
        }
        QApplication::processEvents();
        return longest;
    }
};

// A bare view given the same lines: the word at the hit line selected, the first paint.
struct PlainShow {
    bool app = EnsureApplication();
    QPlainTextEdit view;
    int shows = 0;
    PlainShow() {
        view.resize(1000, 700);
        view.show();
        QApplication::processEvents();
    }
    void Show(const std::vector<std::string>& lines) {
        std::string joined;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (i)
                joined += '\n';
            joined += lines[i];
        }
        view.setPlainText(QString::fromUtf8(joined.data(), static_cast<qsizetype>(joined.size())));
        QTextCursor c(view.document()->findBlockByNumber(view.blockCount() - kHitFromEnd));
        view.setTextCursor(c);
        view.find(QString::fromUtf8(kFindWords[shows++ % 2]));
        view.setFocus();
        view.viewport()->repaint();
    }
    void Clear() {
        view.clear();
        QApplication::processEvents();
    }
};

using viewer_bench::Median;
using viewer_bench::ThreadCpuMs;

// The page against the bare view, interleaved so that both meet the same load.
void SourcePageRatio(int lines, int runs, double* idleGap) {
    const std::vector<std::string>& text = Source(lines);
    PlainShow plain;
    PageShow ours;
    std::vector<double> tp;
    std::vector<double> to;
    double gap = 0;
    // Each goes first every other run: the one after pays for what the other left.
    // The first pair warms up and is not counted.
    for (int i = -2; i < runs; ++i) {
        for (int k = 0; k < 2; ++k) {
            if ((i + k) % 2 == 0) {
                const double start = ThreadCpuMs();
                plain.Show(text);
                const double ms = ThreadCpuMs() - start;
                if (i >= 0)
                    tp.push_back(ms);
                plain.Clear();
            } else {
                const double start = ThreadCpuMs();
                ours.Show(text);
                const double ms = ThreadCpuMs() - start;
                if (i >= 0)
                    to.push_back(ms);
                gap = std::max(gap, ours.RunUntilPainted());
                ours.Clear();
            }
        }
    }
    if (std::getenv("LORVANE_BENCH_SAMPLES"))
        for (std::size_t k = 0; k < tp.size(); ++k)
            std::printf("  plain %.1f ms  page %.1f ms\n", tp[k], to[k]);
    const double p = Median(tp);
    const double o = Median(to);
    std::printf(
        "first paint, %d lines: bare view %.1f ms, source page %.1f ms; longest turn painting the rest %.1f ms\n",
        lines, p, o, gap);
    std::printf("ratio source_page_%dk %.3f\n", lines / 1000, o / p);
    if (idleGap)
        *idleGap = gap;
}

void RecolourGap(int lines) {
    PageShow ours;
    ours.Show(Source(lines));
    ours.RunUntilPainted();
    double gap = 0;
    for (int i = 0; i < 3; ++i) {
        ours.page->Syn().Attribute(0)->SetForeground(i % 2 ? 0x008000 : 0x800000);
        QElapsedTimer t;
        t.start();
        ours.Highlighter()->FlushRehighlight();
        ours.page->View()->viewport()->repaint();
        gap = std::max(gap, static_cast<double>(t.nsecsElapsed()) / 1e6);
        gap = std::max(gap, ours.RunUntilPainted());
    }
    std::printf("colour change, %d lines: longest event-loop turn %.1f ms\n", lines, gap);
    std::printf("ratio recolour_gap_%dk %.3f\n", lines / 1000, gap / kGapBudgetMs);
}

void BM_PageFirstPaint(benchmark::State& state) {
    PageShow shown;
    const std::vector<std::string>& text = Source(20000);
    for (auto _ : state) {
        shown.Show(text);
        state.PauseTiming();
        shown.Clear();
        state.ResumeTiming();
    }
    // The lines that carry formats at the first paint, and once the event loop ran.
    shown.Show(text);
    auto painted = [&] {
        int n = 0;
        for (QTextBlock b = shown.page->View()->document()->begin(); b.isValid(); b = b.next())
            n += b.layout()->formats().isEmpty() ? 0 : 1;
        return n;
    };
    state.counters["lines"] = shown.page->View()->blockCount();
    state.counters["first"] = painted();
    shown.RunUntilPainted();
    state.counters["painted"] = painted();
}

void BM_PlainFirstPaint(benchmark::State& state) {
    PlainShow shown;
    const std::vector<std::string>& text = Source(20000);
    for (auto _ : state) {
        shown.Show(text);
        state.PauseTiming();
        shown.Clear();
        state.ResumeTiming();
    }
}

void BM_PaintEverything(benchmark::State& state) {
    // Every line's formats after a colour change, the work the event loop does in slices.
    PageShow shown;
    shown.Show(Source(20000));
    shown.RunUntilPainted();
    bool flip = false;
    for (auto _ : state) {
        shown.page->Syn().Attribute(0)->SetForeground(flip ? 0x008000 : 0x800000);
        flip = !flip;
        shown.Highlighter()->FlushRehighlight();
        shown.Highlighter()->PaintAll();
        shown.page->View()->viewport()->repaint();
    }
}

void BM_ScanOnly(benchmark::State& state) {
    TSynGR001Syn syn;
    syn.SetSQLDialect(TSQLDialect::sqlOracle);
    syn.SuplInd05().Assign({kFindWord});
    const std::vector<std::string>& lines = Source(20000);
    std::vector<TSynGR001Syn::Token> tokens;
    for (auto _ : state) {
        TRangeState r = rsUnknown;
        std::size_t count = 0;
        for (const std::string& l : lines) {
            tokens.clear();
            r = syn.ScanLine(l, r, tokens);
            count += tokens.size();
        }
        benchmark::DoNotOptimize(count);
    }
}

}  // namespace

BENCHMARK(BM_PlainFirstPaint)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PageFirstPaint)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PaintEverything)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ScanOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // LORVANE_BENCH_PROFILE=n: only n shows of the 20,000 lines, for a profiler.
    if (const char* prof = std::getenv("LORVANE_BENCH_PROFILE")) {
        PageShow ours;
        for (int i = 0; i < std::atoi(prof); ++i) {
            ours.Show(Source(20000));
            ours.RunUntilPainted();
            ours.Clear();
        }
        return 0;
    }
    const bool ratiosOnly = std::getenv("LORVANE_BENCH_RATIOS_ONLY") != nullptr;
    if (!ratiosOnly)
        benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\n");
    double idle200k = 0;
    SourcePageRatio(20000, 24, nullptr);
    if (std::getenv("LORVANE_BENCH_20K_ONLY"))
        return 0;
    SourcePageRatio(200000, 6, &idle200k);
    std::printf("ratio idle_gap_200k %.3f\n", idle200k / kGapBudgetMs);
    RecolourGap(20000);
    RecolourGap(200000);
    return 0;
}
