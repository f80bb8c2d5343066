// Tested by tests/viewer/views/adapter_test.cpp
#pragma once

#include <QObject>
#include <QPointer>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTimer>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "viewer/highlighter/SynHighlighterGR001.h"
#include "viewer/views/LinePart.h"

class QPlainTextEdit;
class QTextDocument;

// Paints a text document with the PL/SQL scanner. The scanner's range at the end of
// every line lives in the block state and is computed ahead for the whole text (a
// scan is cheap); the character formats, which cost a layout each, are applied
// lazily: to the lines a view is about to draw (and a margin around them) before it
// draws them, to the rest in slices of at most kSliceMs from the event loop. So a
// line is always painted from its true start range, however far above a comment
// was opened, and a long source appears as fast as plain text.
// Changes of the word lists or attributes repaint the document once they stop
// coming (a repaint per keystroke would lag behind the typing).
class SynGR001Adapter : public QObject {
    Q_OBJECT
public:
    static constexpr int kRepaintDelayMs = 80;
    static constexpr int kSliceMs = 8;
    // A text of at most this many lines is painted at once.
    static constexpr int kEagerBlocks = 500;
    // No line is scanned or painted beyond this many UTF-16 units: the rest of a
    // longer line is painted as a notice (see TSourcePage, which cuts such lines).
    static constexpr int kMaxLineUnits = kShownLineUnits;
    static constexpr std::uint32_t kCutNoticeColor = 0x00808080;  // $00BBGGRR

    explicit SynGR001Adapter(QTextDocument* document = nullptr);
    ~SynGR001Adapter() override;

    QTextDocument* document() const { return doc_; }
    void setDocument(QTextDocument* document);
    // The view whose shown lines are painted before it draws them.
    void SetView(QPlainTextEdit* view);

    TSynGR001Syn& Syn() { return syn_; }
    const TSynGR001Syn& Syn() const { return syn_; }

    // The text a view is about to give the document whole (empty: none). The range
    // scan of that change reads it instead of copying the document's text out again,
    // which cost as much as the scan. The text must live until the change is made.
    void SetIncomingText(QStringView text) { incoming_ = text; }

    // A repaint after the last change, kRepaintDelayMs later.
    void RequestRehighlight();
    bool RehighlightPending() const { return timer_.isActive(); }
    // Runs a pending repaint now.
    void FlushRehighlight();
    // Repaints the whole document: the ranges now, the shown lines now, the rest later.
    void rehighlight();

    // Paints the lines first..last (block numbers) that are not painted yet.
    void PaintBlocks(int first, int last);
    bool IsPainted(int blockNumber) const;
    // Lines still waiting for their formats.
    bool PaintPending() const { return unpainted_ > 0; }
    // Paints every waiting line now.
    void PaintAll();

    // $00BBGGRR -> QColor.
    static QColor ToQColor(std::uint32_t bgr);
    // The character format of an attribute.
    static QTextCharFormat FormatOf(const SynHighlighterAttributes& a);

signals:
    void rehighlighted();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ContentsChange(int from, int removed, int added);
    // The ranges of the blocks from first on: every block up to last, then on while
    // a block's end range differs from the one it had. Blocks whose start range
    // changed lose their formats.
    void ScanRanges(int first, int last);
    // The scanned part of a block (at most kMaxLineUnits) into bytes_ and lineUnits_.
    void ReadLine(const QTextBlock& block);
    // The end range of a line's text scanned from the given range.
    TRangeState LineEndRange(QStringView line, TRangeState start);
    std::string_view Line() const { return {bytes_.constData(), static_cast<std::size_t>(bytes_.size())}; }
    void MarkDirty(int from, int to);
    void PaintBlock(const QTextBlock& block);
    // Paints the waiting blocks of first..last, until the budget is spent when it is
    // above 0; returns the block number where it stopped.
    int PaintRun(int first, int last, qint64 budgetNs);
    void MarkUnpainted(int blockNumber);
    void MarkAllUnpainted();
    void PaintShown();
    // The first and last block numbers the view shows.
    std::pair<int, int> ShownBlocks() const;
    void PaintSlice();
    void Schedule();
    void RebuildFormats();

    QPointer<QTextDocument> doc_;
    QPlainTextEdit* view_ = nullptr;  // valid while viewport_ lives
    QPointer<QWidget> viewport_;
    TSynGR001Syn syn_;
    std::array<QTextCharFormat, 24> formats_;
    std::array<bool, 24> paints_{};
    QTextCharFormat cutFormat_;
    bool formatsDirty_ = true;
    QTimer timer_;
    QTimer slice_;
    std::vector<std::uint8_t> painted_;  // per block: formats applied with the current attributes
    int unpainted_ = 0;
    int nextUnpainted_ = 0;              // no block before it waits
    std::uint32_t scannedRevision_ = 0;  // of the ranges the blocks were scanned with
    bool inChange_ = false;              // our own format changes tell the document nothing new
    bool drawing_ = false;               // the view is about to draw what is painted now
    int marginFirst_ = 0;                // lines around the drawn ones the next slice paints
    int marginLast_ = -1;
    QStringView incoming_;
    std::vector<TSynGR001Syn::Token> tokens_;
    QByteArray bytes_;
    std::string ascii_;        // an ASCII line as bytes, without an allocation per line
    std::vector<int> unitAt_;  // UTF-16 index of every UTF-8 byte of a non-ASCII line
    int lineUnits_ = 0;        // units of the scanned part of the last block
};
