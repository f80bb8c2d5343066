// A click on a code-list hit of a file whose one line is 20 MB of real PL/SQL (the
// files of /work/shared/corpus/utplsql-plsql.tar.gz joined with blanks and repeated,
// as a minified script; LORVANE_BENCH_CORPUS names another archive), through the
// list's own click handler: the hit read back, the file loaded for display, the page
// filled, the find run, the first paint. The line holds the searched word once,
// three quarters into it (the corpus's own occurrences are changed), so that the
// click finds the match far from the start of the line and shows the part around it.
//
// Prints one "ratio <name> <x>" line per goal:
//   click_20mb_line        CPU time of the thread from the click to the first paint of
//                          the page, the file met for the first time (changed since the
//                          last click), median of the runs / 200 ms (absolute: a click
//                          answers within 200 ms whatever the file)
//   click_20mb_line_again  the same for the next click on the unchanged file
//   click_2mb_line, click_2mb_line_again  the same for a 2 MB line
#include <QAbstractButton>
#include <QApplication>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ViewerBench.h"
#include "core/state/AppState.h"
#include "platform/dbf/Table.h"
#include "search/hits/HitTables.h"
#include "viewer/select/HitListClick.h"
#include "viewer/views/SourcePage.h"
#include "viewer/views/TSynMemo.h"

namespace {

constexpr double kBudgetMs = 200.0;
constexpr const char* kWord = "ut_expectation_processor";

std::string CorpusText() {
    std::string bytes = viewer_bench::CorpusBytes();
    if (bytes.empty())
        bytes = std::string("procedure p is begin ") + kWord + ".report; end;\n";
    return bytes;
}

// One line of about `size` bytes: the corpus's lines joined by blanks, again and again.
std::string OneLine(std::size_t size) {
    std::string text = CorpusText();
    std::replace(text.begin(), text.end(), '\n', ' ');
    std::replace(text.begin(), text.end(), '\r', ' ');
    std::string line;
    line.reserve(size + text.size());
    while (line.size() < size)
        line += text;
    line.resize(size);
    const std::string word = kWord;
    const std::string other = word.substr(0, word.size() - 1) + "X";
    for (std::size_t at = line.find(word); at != std::string::npos; at = line.find(word, at + 1))
        line.replace(at, word.size(), other);
    line.replace(size / 4 * 3, word.size(), word);
    return line + "\n";
}

double WallMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

using viewer_bench::Median;
using viewer_bench::ThreadCpuMs;

void ClickRatio(const char* name, std::size_t size, int runs) {
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString() + "/";
    {
        std::ofstream f(folder + "big.sql", std::ios::binary);
        f << OneLine(size);
    }
    CreateHitTables(folder);
    dbf::Table table(folder + "LSTBL1.DAT");
    AppState state;
    state.InstanceIniPath = folder + "Lorvane.ini";
    state.StartupDone = true;
    state.IdleFlag = true;
    state.PrevHitLine1 = -1;
    state.ListCount1 = 1;
    CreareIndex(state, table, "Tag3", 1, true, 0);
    table.SetActiveIndex("Tag2");
    table.Append();
    table.SetField("OWNER", folder);
    table.SetField("NAME", "big.sql");
    table.SetField("TIP", "FOLDER");
    table.SetField("TIP_S", "F");
    table.SetField("INS_SPL1", "1");
    table.SetField("INS_SPL2", "0");
    table.SetField("WRAPPED", "N");
    table.SetField("FILTRU", "Y");
    table.SetField("KEY0", "big.sql@FOLDER@@" + folder + "@1");
    table.SetFieldNumber("NRRND", 1);
    table.SetFieldNumber("LINE", 1);
    table.Post();
    // As the search left them: its expression in the shared engine and the record.
    state.SearchRegex->AssignExpression(kWord);
    state.SelP1.TextRegex = kWord;
    state.SelP1.RegexP1T1 = kWord;

    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* list = new QTextEdit;
    auto* page = new TSourcePage(state, SourcePageNames::Page1());
    layout->addWidget(list);
    layout->addWidget(page, 3);
    window.resize(1200, 900);
    window.show();
    list->setPlainText(QStringLiteral("Found: 1 hit\n1. big.sql\nEnd of list"));
    QApplication::processEvents();
    THitListClick::Wiring w;
    w.searchType = 0;
    w.list = list;
    w.page = page;
    w.table = [&table] { return &table; };
    w.typedTexts = [] { return SearchTexts{kWord, "", ""}; };
    w.wholeWord = [] { return false; };
    w.caseSensitive = [] { return false; };
    THitListClick click(state, w);

    // One click on the page, to its first paint: CPU ms and wall ms.
    auto timeClick = [&] {
        const double c0 = ThreadCpuMs();
        const double w0 = WallMs();
        click.ClickLine(1);
        page->View()->viewport()->repaint();
        const std::pair<double, double> t{ThreadCpuMs() - c0, WallMs() - w0};
        QApplication::processEvents();
        // The next click meets a page that shows something else.
        page->ShowLines({"other"});
        QApplication::processEvents();
        return t;
    };
    const std::filesystem::path file = std::filesystem::path(folder) / "big.sql";
    std::vector<double> first, firstWall, again, againWall;
    for (int i = -1; i < runs; ++i) {
        // A file changed since the last click is loaded again, as a file met first.
        std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + std::chrono::seconds(1));
        const auto [c1, w1] = timeClick();
        const auto [c2, w2] = timeClick();
        if (i < 0)
            continue;
        first.push_back(c1);
        firstWall.push_back(w1);
        again.push_back(c2);
        againWall.push_back(w2);
    }
    click.ClickLine(1);
    const QString shown = page->View()->PlainText();
    std::printf(
        "click on a %zu-byte line: first %.1f ms CPU (%.1f wall), again %.1f ms CPU (%.1f wall); "
        "shown: %d lines, %lld characters\n",
        size, Median(first), Median(firstWall), Median(again), Median(againWall), page->View()->blockCount(),
        static_cast<long long>(shown.size()));
    std::printf("ratio %s %.3f\n", name, Median(first) / kBudgetMs);
    std::printf("ratio %s_again %.3f\n", name, Median(again) / kBudgetMs);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ClickRatio("click_2mb_line", std::size_t{2} << 20, 5);
    ClickRatio("click_20mb_line", std::size_t{20} << 20, 5);
    return 0;
}
