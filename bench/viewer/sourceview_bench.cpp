// A long source shown in a source view as a hit shows it: highlighted, every
// occurrence of the find word marked, the view at a hit line near the end.
// Real PL/SQL: the files of /work/shared/corpus/utplsql-plsql.tar.gz joined
// (LORVANE_BENCH_CORPUS names another archive; without one a generated package).
//
// Prints Google Benchmark's table, then one "ratio <name> <x>" line per goal:
//   first_paint_20k, first_paint_200k  time from setPlainText to the first paint at the
//                                      hit line, ours / the same view without highlighter
//                                      (medians of interleaved runs, CPU time of the thread)
//   idle_gap_200k                      longest event-loop turn while the rest of a
//                                      200,000-line source is painted / 50 ms
//   recolour_gap_20k, recolour_gap_200k  longest turn of the event loop from a colour
//                                      change until every line is repainted / 50 ms
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "viewer/highlighter/SynHighlighterGR001.h"
#include "viewer/views/SynGR001Adapter.h"
#include "viewer/views/TSynMemo.h"

namespace {

constexpr std::uint32_t kOrange = 0x004080FF;
constexpr double kGapBudgetMs = 50.0;

const char* const kBody[] = {
    "  -- Adds one order line and keeps the running total",
    "  procedure add_line(p_order_id in number, p_amount in number) is",
    "    v_total   number(12,2) := 0;",
    "    v_name    varchar2(100) := 'Line ''quoted'' text';",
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
    "      raise_application_error(-20001, \"Quoted$Name#1\" || v_name);",
    "  end add_line;",
    "",
};

// The lines of the corpus's PL/SQL files, in archive order.
QStringList CorpusLines() {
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
    QString text = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    text.remove(QLatin1Char('\r'));
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

QString MakeSource(int lines) {
    static const QStringList corpus = CorpusLines();
    static bool told = false;
    if (!told) {
        std::printf("source: %s\n", corpus.isEmpty() ? "generated package (no corpus)" : "utPLSQL corpus");
        told = true;
    }
    QStringList out;
    out.reserve(lines);
    for (int i = 0; i < lines; ++i)
        out << (corpus.isEmpty() ? QString::fromUtf8(kBody[i % std::size(kBody)])
                                 : corpus[i % static_cast<int>(corpus.size())]);
    return out.join(QLatin1Char('\n'));
}

const QString& Source(int lines) {
    static const QString s20k = MakeSource(20000);
    static const QString s200k = MakeSource(200000);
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

// A source view as the viewer shows it; without highlighter it is the reference.
struct ShownView {
    bool app = EnsureApplication();
    TSynMemo view{QStringLiteral("SynMemo1")};
    SynGR001Adapter* hl = nullptr;
    explicit ShownView(bool highlighted) {
        if (highlighted) {
            hl = new SynGR001Adapter(view.document());
            hl->SetView(&view);
            TSynGR001Syn& syn = hl->Syn();
            syn.SetSQLDialect(TSQLDialect::sqlOracle);
            // The colours the viewer sets on every load.
            syn.Attribute(0)->SetForeground(0x008000);
            syn.Attribute(0)->SetStyle(fsItalic);
            syn.Attribute(2)->SetForeground(0xFF0000);
            syn.Attribute(2)->SetStyle(0);
            syn.Attribute(4)->SetForeground(0x008080);
            syn.Attribute(10)->SetForeground(0xFF0000);
            syn.Attribute(8)->SetForeground(0x000080);
            syn.Attribute(13)->SetForeground(0x0000FF);
            syn.SuplInd05().Assign({"l_result"});
            syn.Attribute(18)->SetBackground(kOrange);
            hl->FlushRehighlight();
        }
        view.resize(1000, 700);
        view.show();
        QApplication::processEvents();
    }
    // What a click on a hit does to the view: the text, the hit line selected and in
    // view, the first paint.
    void Show(const QString& text) {
        view.setPlainText(text);
        QTextCursor c(view.document()->findBlockByNumber(view.document()->blockCount() - 40));
        c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        view.setTextCursor(c);
        view.ensureCursorVisible();
        view.viewport()->repaint();
    }
    void Clear() {
        view.clear();
        QApplication::processEvents();
    }
    // Runs the event loop until every line is painted; the longest turn in ms.
    double RunUntilPainted() {
        double longest = 0;
        QElapsedTimer t;
        while (hl && hl->PaintPending()) {
            t.start();
            QApplication::processEvents();
            longest = std::max(longest, static_cast<double>(t.nsecsElapsed()) / 1e6);
        }
        QApplication::processEvents();
        return longest;
    }
};

double Ms(QElapsedTimer& t) { return static_cast<double>(t.nsecsElapsed()) / 1e6; }

// CPU time of this thread in ms: everything measured runs in the GUI thread, and on a
// shared machine wall time mostly measures the other processes.
double ThreadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// First paint of ours against the plain view, interleaved so that both meet the same load.
void FirstPaintRatio(int lines, int runs, double* idleGap) {
    const QString& text = Source(lines);
    ShownView plain(false);
    ShownView ours(true);
    std::vector<double> tp;
    std::vector<double> to;
    double gap = 0;
    auto timeShow = [&](ShownView& v) {
        const double start = ThreadCpuMs();
        v.Show(text);
        return ThreadCpuMs() - start;
    };
    // Each goes first every other run: the one after pays for what the other left.
    // The first pair warms up and is not counted.
    for (int i = -2; i < runs; ++i) {
        for (int k = 0; k < 2; ++k) {
            if ((i + k) % 2 == 0) {
                const double ms = timeShow(plain);
                if (i >= 0)
                    tp.push_back(ms);
                plain.Clear();
            } else {
                const double ms = timeShow(ours);
                if (i >= 0)
                    to.push_back(ms);
                gap = std::max(gap, ours.RunUntilPainted());
                ours.Clear();
            }
        }
    }
    if (std::getenv("LORVANE_BENCH_SAMPLES"))
        for (std::size_t k = 0; k < tp.size(); ++k)
            std::printf("  plain %.1f ms  highlighted %.1f ms\n", tp[k], to[k]);
    const double p = Median(tp);
    const double o = Median(to);
    std::printf("first paint, %d lines: plain %.1f ms, highlighted %.1f ms; longest turn painting the rest %.1f ms\n",
                lines, p, o, gap);
    std::printf("ratio first_paint_%dk %.3f\n", lines / 1000, o / p);
    if (idleGap)
        *idleGap = gap;
}

void RecolourGap(int lines) {
    ShownView ours(true);
    ours.Show(Source(lines));
    ours.RunUntilPainted();
    double gap = 0;
    for (int i = 0; i < 3; ++i) {
        ours.hl->Syn().Attribute(0)->SetForeground(i % 2 ? 0x008000 : 0x800000);
        QElapsedTimer t;
        t.start();
        ours.hl->FlushRehighlight();
        ours.view.viewport()->repaint();
        gap = std::max(gap, Ms(t));
        gap = std::max(gap, ours.RunUntilPainted());
    }
    std::printf("colour change, %d lines: longest event-loop turn %.1f ms\n", lines, gap);
    std::printf("ratio recolour_gap_%dk %.3f\n", lines / 1000, gap / kGapBudgetMs);
}

void BM_LoadToFirstPaint(benchmark::State& state) {
    ShownView shown(true);
    const QString& text = Source(20000);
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
        for (QTextBlock b = shown.view.document()->begin(); b.isValid(); b = b.next())
            n += b.layout()->formats().isEmpty() ? 0 : 1;
        return n;
    };
    state.counters["lines"] = shown.view.blockCount();
    state.counters["first"] = painted();
    shown.RunUntilPainted();
    state.counters["painted"] = painted();
}

void BM_PlainFirstPaint(benchmark::State& state) {
    ShownView shown(false);
    const QString& text = Source(20000);
    for (auto _ : state) {
        shown.Show(text);
        state.PauseTiming();
        shown.Clear();
        state.ResumeTiming();
    }
}

void BM_PaintEverything(benchmark::State& state) {
    // Every line's formats after a colour change, the work the event loop does in slices.
    ShownView shown(true);
    shown.Show(Source(20000));
    shown.RunUntilPainted();
    bool flip = false;
    for (auto _ : state) {
        shown.hl->Syn().Attribute(0)->SetForeground(flip ? 0x008000 : 0x800000);
        flip = !flip;
        shown.hl->FlushRehighlight();
        shown.hl->PaintAll();
        shown.view.viewport()->repaint();
    }
}

void BM_ScanOnly(benchmark::State& state) {
    TSynGR001Syn syn;
    syn.SetSQLDialect(TSQLDialect::sqlOracle);
    syn.SuplInd05().Assign({"l_result"});
    std::vector<std::string> lines;
    for (const QString& l : Source(20000).split(QLatin1Char('\n')))
        lines.push_back(l.toStdString());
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
BENCHMARK(BM_LoadToFirstPaint)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PaintEverything)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ScanOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\n");
    double idle200k = 0;
    FirstPaintRatio(20000, 16, nullptr);
    FirstPaintRatio(200000, 6, &idle200k);
    std::printf("ratio idle_gap_200k %.3f\n", idle200k / kGapBudgetMs);
    RecolourGap(20000);
    RecolourGap(200000);
    return 0;
}
