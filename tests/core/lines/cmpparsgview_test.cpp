/*
 * Checks a TCmpParsG writer bound to a QTextEdit by reading the formatted fragments back out of
 * its QTextDocument and comparing their text, colour, weight and slant. The fixture writes a rules
 * file to a temporary folder, points the writer at it with SetColorParsFile, and then calls
 * BindAndLoadRules with the view and a recording log sink. That binding must happen before any
 * AddColouredLine or AddLine call. The tests also cover the plain LineSink path, a missing rules
 * file, font fallback, and the view's updates being suspended and then resumed.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDatabase>
#include <QTextBlock>
#include <QTextEdit>

#include "core/lines/CmpParsGView.h"
#include "support/QtApp.h"
#include "support/RecordingLineSink.h"
#include "support/TempDir.h"

namespace {

// One fragment's text together with the only format fields the tests compare.
struct Piece {
    QString text;
    QColor colour;
    bool bold;
    bool italic;
};

// The formatted pieces of one block, as the document holds them.
std::vector<Piece> PiecesOf(const QTextBlock& block) {
    std::vector<Piece> out;
    // Qt keeps adjacent text that has the same character format in one fragment, so the number of
    // pieces equals the number of format changes along the block.
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        const QTextCharFormat c = f.charFormat();
        // A weight other than exactly QFont::Bold counts as not bold.
        out.push_back({f.text(), c.foreground().color(), c.fontWeight() == QFont::Bold, c.fontItalic()});
    }
    return out;
}

// Each test gets a fresh fixture, so the view, writer and log start empty. The QApplication that
// QTextEdit needs is made once for the whole suite.
struct WriterFixture : ::testing::Test {
    static void SetUpTestSuite() { EnsureQApplication(); }
    TempDir dir;
    QTextEdit view;
    TCmpParsG writer;
    RecordingLineSink log;

    // ASSERT_TRUE inside this void helper returns only from Bind, so a test calling it keeps
    // running after a failed load.
    void Bind(const std::string& rules) {
        dir.Write("rules.txt", rules);
        writer.SetColorParsFile(QString::fromStdString(dir.File("rules.txt")));
        ASSERT_TRUE(writer.BindAndLoadRules(&view, &log));
    }
    QTextDocument& Doc() { return *view.document(); }
};

}  // namespace

// The line should give six pieces: red bold "Except", a plain black blank, "SELECT" in blue from
// the rule, " x ", a green bold italic "-- ", and "hid" in its own marked colour, italic but not
// bold. Binding also leaves the view read-only.
TEST_F(WriterFixture, ColoursReadBackFromTheDocument) {
    Bind("[]|[]|N\nSELECT|A|R|B|W\n");
    writer.AddColouredLine("<^R>Except^> SELECT x -- <^ci>hid^>");
    ASSERT_EQ(Doc().blockCount(), 1);
    const auto p = PiecesOf(Doc().firstBlock());
    ASSERT_EQ(p.size(), 6u);
    EXPECT_EQ(p[0].text, QStringLiteral("Except"));
    EXPECT_EQ(p[0].colour, QColor(255, 0, 0));
    EXPECT_TRUE(p[0].bold);
    EXPECT_EQ(p[1].text, QStringLiteral(" "));
    EXPECT_EQ(p[1].colour, QColor(0, 0, 0));
    EXPECT_FALSE(p[1].bold || p[1].italic);
    EXPECT_EQ(p[2].text, QStringLiteral("SELECT"));
    EXPECT_EQ(p[2].colour, QColor(0, 0, 255));
    EXPECT_EQ(p[3].text, QStringLiteral(" x "));
    EXPECT_EQ(p[4].text, QStringLiteral("-- "));
    EXPECT_EQ(p[4].colour, QColor(0, 128, 0));
    EXPECT_TRUE(p[4].bold && p[4].italic);
    EXPECT_EQ(p[5].text, QStringLiteral("hid"));
    EXPECT_EQ(p[5].colour, QColor(255, 251, 240));
    EXPECT_TRUE(p[5].italic && !p[5].bold);
    EXPECT_TRUE(view.isReadOnly());
}

// Each AddLine call yields exactly one block. Line feeds, carriage returns, U+2028, U+2029,
// U+FDD0, U+FDD1 and tabs inside a line all show as '?'. Escaped markup is shown literally. Clear
// empties both the document and the pass's line count, so the next line becomes block 0 again.
TEST_F(WriterFixture, OneBlockPerLineWhateverTheLineHolds) {
    Bind("");
    LineSink& sink = writer;
    sink.AddLine("");
    sink.AddLine("a\nb\rc\u2028d\u2029e\uFDD0f\uFDD1g\th");
    sink.AddLine("olive " + EscapeMarkup("<^R>x^>"));
    ASSERT_EQ(Doc().blockCount(), 3);
    // The empty line still makes a block, which is why the count is 3 and not 2.
    EXPECT_EQ(Doc().findBlockByNumber(0).text(), QString());
    EXPECT_EQ(Doc().findBlockByNumber(1).text(), QStringLiteral("a?b?c?d?e?f?g?h"));
    EXPECT_EQ(Doc().findBlockByNumber(2).text(), QStringLiteral("olive <^R>x^>"));
    EXPECT_EQ(writer.Pass().LineCount(), 3);

    sink.Clear();
    EXPECT_TRUE(Doc().isEmpty());
    EXPECT_EQ(writer.Pass().LineCount(), 0);
    sink.AddLine("x");
    EXPECT_EQ(Doc().blockCount(), 1);
    EXPECT_EQ(Doc().firstBlock().text(), QStringLiteral("x"));
}

// The plain prefix is 7 UTF-8 bytes (2 for é, 4 for the emoji, 1 for the blank) but 4 QString
// units (1, then a surrogate pair, then 1). The "x" piece comes out exactly right only if run
// offsets are counted in document characters rather than bytes.
TEST_F(WriterFixture, OffsetsCountWideCharacters) {
    Bind("[]|[]|N\n");
    writer.AddColouredLine("é\U0001F600 <^A>x^>y");
    const auto p = PiecesOf(Doc().firstBlock());
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[0].text, QString::fromUtf8("é\U0001F600 "));
    EXPECT_EQ(p[1].text, QStringLiteral("x"));
    EXPECT_EQ(p[1].colour, QColor(0, 0, 255));
    EXPECT_EQ(p[2].text, QStringLiteral("y"));
}

// A missing rules file makes BindAndLoadRules return false and writes one log line naming the
// file. The view is still bound, so later lines appear with their markup stripped.
TEST_F(WriterFixture, MissingRulesFileIsLoggedAndWritingGoesOn) {
    writer.SetColorParsFile(QString::fromStdString(dir.File("missing.txt")));
    EXPECT_FALSE(writer.BindAndLoadRules(&view, &log));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.Plain(0).find("missing.txt"), std::string::npos);
    writer.AddColouredLine("<^R>still^> written");
    ASSERT_EQ(Doc().blockCount(), 1);
    EXPECT_EQ(Doc().firstBlock().text(), QStringLiteral("still written"));

    // Without a log sink the notice goes into the writer's own view.
    QTextEdit other;
    TCmpParsG self;
    self.SetColorParsFile(QString::fromStdString(dir.File("missing.txt")));
    EXPECT_FALSE(self.BindAndLoadRules(&other));
    EXPECT_TRUE(other.document()->firstBlock().text().contains(QStringLiteral("missing.txt")));
}

// An unknown family falls back to the system fixed font. The bound view is compared against
// WriterFont itself rather than a literal name, because the family found depends on which fonts
// are installed.
TEST_F(WriterFixture, FontFallsBackToTheFixedFont) {
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    EXPECT_EQ(TCmpParsG::WriterFont(QStringLiteral("No Such Font Lorvane")).family(), fixed.family());
    Bind("");
    const QFont expected = TCmpParsG::WriterFont(QStringLiteral("Courier New"));
    EXPECT_EQ(view.font().family(), expected.family());
}

// Writing leaves the view's updates off, and they come back only once queued events run. All 50
// lines are in the document either way.
TEST_F(WriterFixture, UpdatesResumeWhenControlReturnsToTheEventLoop) {
    Bind("");
    for (int i = 0; i < 50; ++i)
        writer.AddColouredLine("line " + std::to_string(i));
    EXPECT_FALSE(view.updatesEnabled());
    QApplication::processEvents();
    EXPECT_TRUE(view.updatesEnabled());
    EXPECT_EQ(Doc().blockCount(), 50);
}

// Leaving the scope, with no event processing at all, is enough to see updates on again. The
// failed rules load is ignored here; the writer is still bound.
TEST_F(WriterFixture, AWriterGoneBeforeTheEventLoopLeavesTheViewUpdating) {
    QTextEdit other;
    {
        TCmpParsG shortLived;
        shortLived.SetColorParsFile(QString::fromStdString(dir.File("none.txt")));
        shortLived.BindAndLoadRules(&other, &log);
        shortLived.AddColouredLine("x");
        EXPECT_FALSE(other.updatesEnabled());
    }
    EXPECT_TRUE(other.updatesEnabled());
}
