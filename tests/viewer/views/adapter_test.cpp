#include <gtest/gtest.h>

#include <optional>

#include <QApplication>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include "support/QtApp.h"
#include "viewer/views/SynGR001Adapter.h"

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

TEST(AdapterColours, BgrToRgb) {
    EXPECT_EQ(SynGR001Adapter::ToQColor(0x00C8F5FA), QColor(0xFA, 0xF5, 0xC8));
    EXPECT_EQ(SynGR001Adapter::ToQColor(0x0000FF), QColor(0xFF, 0, 0));
    EXPECT_EQ(SynGR001Adapter::ToQColor(0xFF0000), QColor(0, 0, 0xFF));
}
