// A 20,000-line package shown in a source view with highlighting and every
// occurrence of the find word marked: time to the first paint, and to a full repaint.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QScrollBar>
#include <QString>
#include <QTextBlock>
#include <QTextLayout>

#include <memory>
#include <string>
#include <vector>

#include "viewer/highlighter/SynHighlighterGR001.h"
#include "viewer/views/SynGR001Adapter.h"
#include "viewer/views/TSynMemo.h"

namespace {

constexpr int kLines = 20000;
constexpr std::uint32_t kOrange = 0x004080FF;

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

QString MakePackage() {
    QString text = QStringLiteral("create or replace package body order_pkg is\n");
    const int n = static_cast<int>(std::size(kBody));
    for (int i = 1; i < kLines - 1; ++i) {
        text += QString::fromUtf8(kBody[i % n]);
        text += QLatin1Char('\n');
    }
    text += QStringLiteral("end order_pkg;");
    return text;
}

const QString& Package() {
    static const QString text = MakePackage();
    return text;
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

struct ShownView {
    bool app = EnsureApplication();
    TSynMemo view{QStringLiteral("SynMemo1")};
    SynGR001Adapter* hl;
    ShownView() : hl(new SynGR001Adapter(view.document())) {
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
        syn.SuplInd05().Assign({"v_total"});
        syn.Attribute(18)->SetBackground(kOrange);
        hl->FlushRehighlight();
        view.resize(1000, 700);
        view.show();
        QApplication::processEvents();
    }
};

void BM_LoadToFirstPaint(benchmark::State& state) {
    ShownView shown;
    const QString& text = Package();
    for (auto _ : state) {
        shown.view.setPlainText(text);
        shown.view.viewport()->repaint();
        state.PauseTiming();
        shown.view.clear();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    // Proof that the load painted the whole text: blocks that carry formats.
    shown.view.setPlainText(text);
    int painted = 0;
    for (QTextBlock b = shown.view.document()->begin(); b.isValid(); b = b.next())
        painted += b.layout()->formats().isEmpty() ? 0 : 1;
    state.counters["lines"] = shown.view.blockCount();
    state.counters["painted"] = painted;
}

void BM_FullRehighlight(benchmark::State& state) {
    ShownView shown;
    shown.view.setPlainText(Package());
    QApplication::processEvents();
    for (auto _ : state) {
        shown.hl->rehighlight();
        shown.view.viewport()->repaint();
    }
}

void BM_FindWordChange(benchmark::State& state) {
    // What a keystroke in the find box costs once the repaint is due.
    ShownView shown;
    shown.view.setPlainText(Package());
    QApplication::processEvents();
    bool flip = false;
    for (auto _ : state) {
        shown.hl->Syn().SuplInd05().Assign({flip ? "v_total" : "v_name"});
        flip = !flip;
        shown.hl->FlushRehighlight();
        shown.view.viewport()->repaint();
    }
}

void BM_ScanOnly(benchmark::State& state) {
    TSynGR001Syn syn;
    syn.SetSQLDialect(TSQLDialect::sqlOracle);
    syn.SuplInd05().Assign({"v_total"});
    std::vector<std::string> lines;
    for (const QString& l : Package().split(QLatin1Char('\n')))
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

BENCHMARK(BM_LoadToFirstPaint)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FullRehighlight)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FindWordChange)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ScanOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
