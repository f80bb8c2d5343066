#include <gtest/gtest.h>

#include <optional>

#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include "support/QtApp.h"
#include "viewer/views/SynGR001Adapter.h"
#include "viewer/views/TSynMemo.h"

namespace {

struct AdapterFixture : ::testing::Test {
    static void SetUpTestSuite() { EnsureQApplication(); }
    QTextDocument doc;
    SynGR001Adapter* hl = nullptr;
    void SetUp() override {
        doc.documentLayout();  // a document tells of its changes once it has a layout
        hl = new SynGR001Adapter(&doc);
        hl->Syn().SetSQLDialect(TSQLDialect::sqlOracle);
        hl->FlushRehighlight();
        QApplication::processEvents();  // the highlighter's own first pass
    }
    // The format painted at a position of a block, or none.
    std::optional<QTextCharFormat> FormatAt(int blockNo, int pos) {
        const QTextBlock b = doc.findBlockByNumber(blockNo);
        for (const QTextLayout::FormatRange& r : b.layout()->formats())
            if (pos >= r.start && pos < r.start + r.length)
                return r.format;
        return std::nullopt;
    }
};

}  // namespace

TEST_F(AdapterFixture, RangeTravelsFromBlockToBlock) {
    doc.setPlainText(QStringLiteral("select x /* a\n b */ y\n'str\nmore'"));
    EXPECT_EQ(doc.findBlockByNumber(0).userState(), rsComment);
    EXPECT_EQ(doc.findBlockByNumber(1).userState(), rsUnknown);
    EXPECT_EQ(doc.findBlockByNumber(2).userState(), rsString);
    EXPECT_EQ(doc.findBlockByNumber(3).userState(), rsUnknown);

    auto kw = FormatAt(0, 0);
    ASSERT_TRUE(kw);
    EXPECT_EQ(kw->fontWeight(), QFont::Bold);
    auto comment = FormatAt(1, 1);
    ASSERT_TRUE(comment);
    EXPECT_TRUE(comment->fontItalic());
    EXPECT_FALSE(FormatAt(1, 6));  // y: an identifier has no format of its own

    // Closing the comment on the first line repaints the lines after it.
    QTextCursor c(&doc);
    c.movePosition(QTextCursor::EndOfBlock);
    c.insertText(QStringLiteral(" */"));
    EXPECT_EQ(doc.findBlockByNumber(0).userState(), rsUnknown);
    EXPECT_FALSE(FormatAt(1, 1));
}

TEST_F(AdapterFixture, ChangesRepaintOnceAfterTheyStop) {
    doc.setPlainText(QStringLiteral("x := empno + 1;\nempno"));
    QSignalSpy spy(hl, &SynGR001Adapter::rehighlighted);
    hl->Syn().SuplInd05().Assign({"EMPNO"});
    hl->Syn().Attribute(18)->SetBackground(0x004080FF);
    hl->Syn().NumberAttri().SetForeground(0x000080);
    EXPECT_TRUE(hl->RehighlightPending());
    EXPECT_FALSE(FormatAt(0, 5));  // not yet repainted
    hl->FlushRehighlight();
    EXPECT_EQ(spy.count(), 1);
    EXPECT_FALSE(hl->RehighlightPending());

    auto mark = FormatAt(0, 5);
    ASSERT_TRUE(mark);
    EXPECT_EQ(mark->background().color(), QColor(0xFF, 0x80, 0x40));
    EXPECT_TRUE(FormatAt(1, 0));
    auto number = FormatAt(0, 13);
    ASSERT_TRUE(number);
    EXPECT_EQ(number->foreground().color(), QColor(0x80, 0, 0));

    // The timer does the same without a flush.
    hl->Syn().SuplInd05().Assign({"x"});
    EXPECT_TRUE(spy.wait(2000));
    EXPECT_TRUE(FormatAt(0, 0));
    EXPECT_FALSE(FormatAt(0, 5));
}

TEST_F(AdapterFixture, PositionsCountUtf16Units) {
    hl->Syn().SuplInd05().Assign({"abc"});
    hl->Syn().SuplInd05Attri().SetBackground(0x004080FF);
    hl->FlushRehighlight();
    // é is two bytes but one unit; the emoji is four bytes and two units.
    doc.setPlainText(QStringLiteral("\u00E9 \U0001F600 abc"));
    auto mark = FormatAt(0, 5);
    ASSERT_TRUE(mark);
    EXPECT_FALSE(FormatAt(0, 4));
    const auto ranges = doc.findBlockByNumber(0).layout()->formats();
    bool seen = false;
    for (const auto& r : ranges)
        if (r.format.background().color() == QColor(0xFF, 0x80, 0x40)) {
            EXPECT_EQ(r.start, 5);
            EXPECT_EQ(r.length, 3);
            seen = true;
        }
    EXPECT_TRUE(seen);
}

// Every block's end range as the scanner gives it, line after line: the ranges the
// adapter computes ahead (with its shortcut for lines that cannot change a range)
// must be these.
TEST_F(AdapterFixture, RangesComputedAheadAreTheScannersOwn) {
    const QStringList lines = {
        QStringLiteral("x := 'opens a string"),
        QStringLiteral("still inside / * -- nothing counts"),
        QStringLiteral("closes' + 1; /* opens a comment"),
        QStringLiteral("inside * star / slash ' quote"),
        QStringLiteral("*/ y := 2; -- /* hidden by the line comment"),
        QStringLiteral("z := \"a'b\"; w := '';"),
        QStringLiteral("q := '' ; /* */ '"),
        QStringLiteral("'"),
        QStringLiteral("REM /* a comment word hides this"),
        QStringLiteral("a / b * c"),
        QStringLiteral("\u00E9 := '\u00FC \U0001F600"),
        QStringLiteral("' /*+ hint"),
        QStringLiteral(""),
        QStringLiteral("*/"),
    };
    doc.setPlainText(lines.join(QLatin1Char('\n')));
    TSynGR001Syn ref;
    ref.SetSQLDialect(TSQLDialect::sqlOracle);
    TRangeState r = rsUnknown;
    for (int i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        r = ref.EndRange(lines[i].toStdString(), r);
        EXPECT_EQ(doc.findBlockByNumber(i).userState(), r);
    }
}

// A view may hand the adapter the text it sets whole, so that the ranges are scanned
// from it: a text whose line breaks the document reads otherwise (CR LF is one break,
// a lone CR is one too) must still give every block the scanner's range.
TEST_F(AdapterFixture, RangesOfATextHandedOverAreTheScannersOwn) {
    struct Row {
        const char* name;
        QString text;
    };
    const Row rows[] = {
        {"LF", QStringLiteral("x := '/* a\n*/ still a string'; /* opens\n closes */ y\n'\n")},
        {"CR LF", QStringLiteral("a := 1; /* opens\r\n*/ b := '\r\nc';\r\n/* and\r\n */ d")},
        {"lone CR", QStringLiteral("/* opens\r*/ x := 'q\rr' /*\r*/")},
        {"CR LF then LF", QStringLiteral("'x\r\n\ny' /* z\n*/")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        hl->SetIncomingText(row.text);
        doc.setPlainText(row.text);
        hl->SetIncomingText({});
        TSynGR001Syn ref;
        ref.SetSQLDialect(TSQLDialect::sqlOracle);
        TRangeState r = rsUnknown;
        for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
            SCOPED_TRACE(b.blockNumber());
            r = ref.EndRange(b.text().toStdString(), r);
            EXPECT_EQ(b.userState(), r);
        }
    }
}

// A new find word leaves the ranges as they are; a new dialect changes which words
// comment out the rest of a line, and so the ranges.
TEST_F(AdapterFixture, ADialectChangeScansTheRangesAgain) {
    doc.setPlainText(QStringLiteral("REM /* not opened in Oracle\nx := 1;"));
    EXPECT_EQ(doc.findBlockByNumber(0).userState(), rsUnknown);
    hl->Syn().SuplInd05().Assign({"REM"});
    hl->FlushRehighlight();
    EXPECT_EQ(doc.findBlockByNumber(0).userState(), rsUnknown);
    hl->Syn().SetSQLDialect(TSQLDialect::sqlStandard);
    hl->FlushRehighlight();
    EXPECT_EQ(doc.findBlockByNumber(0).userState(), rsComment);
    EXPECT_EQ(doc.findBlockByNumber(1).userState(), rsComment);
}

namespace {

// A shown source view with its highlighter, as a source page has them.
struct LazyViewFixture : ::testing::Test {
    static void SetUpTestSuite() { EnsureQApplication(); }
    TSynMemo view{QStringLiteral("SynMemo1")};
    SynGR001Adapter* hl = nullptr;
    void SetUp() override {
        hl = new SynGR001Adapter(view.document());
        hl->SetView(&view);
        hl->Syn().SetSQLDialect(TSQLDialect::sqlOracle);
        hl->Syn().CommentAttri().SetForeground(0x008000);
        hl->Syn().KeyAttri().SetForeground(0xFF0000);
        hl->FlushRehighlight();
        view.resize(600, 400);
        view.show();
        QApplication::processEvents();
    }
    // Line n selected and in view, then drawn, as the view of a clicked hit is; the
    // event loop does not run.
    void ShowLine(int n) {
        QTextCursor c(view.document()->findBlockByNumber(n));
        c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        view.setTextCursor(c);
        view.ensureCursorVisible();
        view.viewport()->repaint();
    }
    void RunUntilPainted() {
        for (int turns = 0; hl->PaintPending() && turns < 100000; ++turns)
            QApplication::processEvents();
    }
    std::optional<QTextCharFormat> FormatAt(int blockNo, int pos) {
        const QTextBlock b = view.document()->findBlockByNumber(blockNo);
        for (const QTextLayout::FormatRange& r : b.layout()->formats())
            if (pos >= r.start && pos < r.start + r.length)
                return r.format;
        return std::nullopt;
    }
    // 20,000 lines of code; a block comment from line 100 to line `closes`.
    static QString Source(int closes) {
        QStringList lines;
        for (int i = 0; i < 20000; ++i) {
            if (i == 100)
                lines << QStringLiteral("/* a comment of many lines");
            else if (i > 100 && i < closes)
                lines << QStringLiteral("   select a * b / c from 'x' -- none of it code");
            else if (i == closes)
                lines << QStringLiteral("*/ select 1 from dual;");
            else
                lines << QStringLiteral("select 1 from dual;");
        }
        return lines.join(QLatin1Char('\n'));
    }
};

bool IsComment(const std::optional<QTextCharFormat>& f) {
    return f && f->fontItalic() && f->foreground().color() == QColor(0, 0x80, 0);
}

bool IsKeyword(const std::optional<QTextCharFormat>& f) {
    return f && f->fontWeight() == QFont::Bold && f->foreground().color() == QColor(0, 0, 0xFF);
}

}  // namespace

TEST_F(LazyViewFixture, CommentOpenedFarAboveColoursTheShownLines) {
    view.setPlainText(Source(12000));
    ShowLine(5100);
    // The shown lines are painted from their true start range before they are drawn.
    EXPECT_TRUE(IsComment(FormatAt(5100, 3)));
    EXPECT_TRUE(IsComment(FormatAt(5100, 20)));
    EXPECT_TRUE(IsComment(FormatAt(5090, 3)));
    // Lines far away wait for the event loop.
    EXPECT_FALSE(hl->IsPainted(12000));
    EXPECT_FALSE(hl->IsPainted(19000));
    EXPECT_FALSE(FormatAt(19000, 0));
    EXPECT_TRUE(hl->PaintPending());

    RunUntilPainted();
    EXPECT_FALSE(hl->PaintPending());
    EXPECT_TRUE(IsComment(FormatAt(11999, 3)));
    EXPECT_TRUE(IsComment(FormatAt(12000, 0)));
    EXPECT_TRUE(IsKeyword(FormatAt(12000, 3)));
    EXPECT_TRUE(IsKeyword(FormatAt(19000, 0)));
    EXPECT_TRUE(IsKeyword(FormatAt(50, 0)));
}

TEST_F(LazyViewFixture, ScrollingPaintsTheLinesBeforeTheyAreDrawn) {
    view.setPlainText(Source(200));
    view.viewport()->repaint();
    EXPECT_TRUE(IsKeyword(FormatAt(0, 0)));
    EXPECT_FALSE(hl->IsPainted(15005));
    view.verticalScrollBar()->setValue(15000);
    EXPECT_TRUE(hl->IsPainted(15000));
    EXPECT_TRUE(hl->IsPainted(15005));
    EXPECT_TRUE(IsKeyword(FormatAt(15005, 0)));
    EXPECT_FALSE(hl->IsPainted(18000));
}

TEST_F(LazyViewFixture, ColourChangeReachesLinesNotYetPainted) {
    view.setPlainText(Source(200));
    ShowLine(10);
    hl->Syn().KeyAttri().SetForeground(0x000080);
    hl->FlushRehighlight();
    // The shown lines at once, the rest from the event loop.
    auto shown = FormatAt(10, 0);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->foreground().color(), QColor(0x80, 0, 0));
    EXPECT_FALSE(hl->IsPainted(19000));
    RunUntilPainted();
    auto far = FormatAt(19000, 0);
    ASSERT_TRUE(far);
    EXPECT_EQ(far->foreground().color(), QColor(0x80, 0, 0));
}

namespace {

// Pixels of the view's viewport as drawn now, counted by a test of their colour.
template <typename Test>
int PixelsOf(QWidget* viewport, Test test) {
    const QImage image = viewport->grab().toImage();
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += test(image.pixelColor(x, y)) ? 1 : 0;
    return n;
}

bool Blue(const QColor& c) { return c.blue() > 160 && c.red() < 90 && c.green() < 90; }
bool DarkRed(const QColor& c) { return c.red() > 100 && c.green() < 60 && c.blue() < 60; }

// Counts the paint events of a widget.
struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject* watched, QEvent* event) override {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

TEST_F(LazyViewFixture, ShownLinesAreDrawnInTheirColoursAndDrawnAgainWhenTheyChange) {
    view.setPlainText(Source(200));
    ShowLine(5000);
    // The formats reach what the view draws, though the lines were laid out before.
    EXPECT_GT(PixelsOf(view.viewport(), Blue), 0);
    EXPECT_EQ(PixelsOf(view.viewport(), DarkRed), 0);

    PaintCounter counter;
    view.viewport()->installEventFilter(&counter);
    hl->Syn().KeyAttri().SetForeground(0x000080);
    hl->FlushRehighlight();
    QApplication::processEvents();
    view.viewport()->removeEventFilter(&counter);
    // New colours of shown lines bring a paint of their own.
    EXPECT_GE(counter.paints, 1);
    EXPECT_EQ(PixelsOf(view.viewport(), Blue), 0);
    EXPECT_GT(PixelsOf(view.viewport(), DarkRed), 0);
}

TEST(AdapterColours, BgrToRgb) {
    EXPECT_EQ(SynGR001Adapter::ToQColor(0x00C8F5FA), QColor(0xFA, 0xF5, 0xC8));
    EXPECT_EQ(SynGR001Adapter::ToQColor(0x0000FF), QColor(0xFF, 0, 0));
    EXPECT_EQ(SynGR001Adapter::ToQColor(0xFF0000), QColor(0, 0, 0xFF));
}
