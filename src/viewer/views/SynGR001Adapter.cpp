/*
 * Highlights a QTextDocument with the syn_ scanner, one block at a time. Each block's user state
 * holds the range (comment, string and so on) its line ends in, so any block can be scanned on its
 * own, starting from its predecessor's state. Formats go straight into each block's QTextLayout;
 * painted_ records which blocks carry them, and unpainted_ counts those that do not. Shown blocks
 * are painted on the view's paint events and scrolls, and zero-interval slices with a time budget
 * paint the rest. A change in the scanner's settings reaches the document only after the
 * single-shot timer_ has run out.
 */
#include "viewer/views/SynGR001Adapter.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

#include "platform/text/Unicode.h"

namespace {

// The first block, and one whose predecessor has no state yet (Qt's -1), starts in range 0.
TRangeState StartRange(const QTextBlock& block) {
    const QTextBlock prev = block.previous();
    const int state = prev.isValid() ? prev.userState() : -1;
    return static_cast<TRangeState>(state < 0 ? 0 : state);
}

// The part of a line that is scanned: at most kMaxLineUnits, no surrogate pair split.
QStringView ScannedPart(QStringView line) {
    if (line.size() <= SynGR001Adapter::kMaxLineUnits)
        return line;
    qsizetype units = SynGR001Adapter::kMaxLineUnits;
    // A cut right after a high surrogate moves back one unit, so the pair is dropped whole: with a
    // limit of 10 and a high surrogate at index 9, 9 units are kept.
    if (line.at(units - 1).isHighSurrogate())
        --units;
    return line.left(units);
}

}  // namespace

SynGR001Adapter::SynGR001Adapter(QTextDocument* document) : QObject(document) {
    // Each request restarts this single-shot timer, so a burst of scanner changes ends in a single
    // rehighlight kRepaintDelayMs after the last one.
    timer_.setSingleShot(true);
    timer_.setInterval(kRepaintDelayMs);
    connect(&timer_, &QTimer::timeout, this, [this] {
        rehighlight();
        emit rehighlighted();
    });
    // An interval of 0 runs PaintSlice whenever the event loop is idle, until Schedule's work runs
    // out.
    slice_.setInterval(0);
    connect(&slice_, &QTimer::timeout, this, &SynGR001Adapter::PaintSlice);
    syn_.SetOnChange([this] {
        formatsDirty_ = true;
        RequestRehighlight();
    });
    setDocument(document);
}

// The callback captures this, so it is cleared before the members are destroyed.
SynGR001Adapter::~SynGR001Adapter() { syn_.SetOnChange(nullptr); }

void SynGR001Adapter::setDocument(QTextDocument* document) {
    if (doc_)
        disconnect(doc_, nullptr, this, nullptr);
    doc_ = document;
    // All bookkeeping is reset first, so a null document leaves the adapter with nothing to paint.
    painted_.clear();
    unpainted_ = 0;
    nextUnpainted_ = 0;
    if (!doc_)
        return;
    connect(doc_, &QTextDocument::contentsChange, this, &SynGR001Adapter::ContentsChange);
    painted_.assign(static_cast<std::size_t>(doc_->blockCount()), 0);
    unpainted_ = doc_->blockCount();
    // The range states are scanned before rehighlight, because PaintBlock reads each block's
    // starting range from its predecessor's state.
    ScanRanges(0, doc_->blockCount() - 1);
    rehighlight();
}

void SynGR001Adapter::SetView(QPlainTextEdit* view) {
    if (viewport_) {
        viewport_->removeEventFilter(this);
        disconnect(view_->verticalScrollBar(), nullptr, this, nullptr);
        disconnect(viewport_, nullptr, this, nullptr);
    }
    view_ = view;
    viewport_ = view ? view->viewport() : nullptr;
    if (!view_)
        return;
    viewport_->installEventFilter(this);
    // Once the viewport is destroyed, view_ is cleared, and the checks on view_ stop further
    // painting against the view.
    connect(viewport_, &QObject::destroyed, this, [this] { view_ = nullptr; });
    // Our connection comes after the view's own: the view has already moved.
    connect(view_->verticalScrollBar(), &QScrollBar::valueChanged, this, &SynGR001Adapter::PaintShown);
}

void SynGR001Adapter::RequestRehighlight() { timer_.start(); }

void SynGR001Adapter::FlushRehighlight() {
    // Does nothing unless a rehighlight is pending.
    if (!timer_.isActive())
        return;
    timer_.stop();
    rehighlight();
    emit rehighlighted();
}

// The colour is stored as $00BBGGRR, low byte red: 0x00112233 gives red 0x33, green 0x22 and blue
// 0x11.
QColor SynGR001Adapter::ToQColor(std::uint32_t bgr) {
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}

// Only the properties the attribute sets are put in the format; a missing colour leaves the view's
// default.
QTextCharFormat SynGR001Adapter::FormatOf(const SynHighlighterAttributes& a) {
    QTextCharFormat f;
    if (a.Foreground())
        f.setForeground(ToQColor(*a.Foreground()));
    if (a.Background())
        f.setBackground(ToQColor(*a.Background()));
    if (a.Style() & fsBold)
        f.setFontWeight(QFont::Bold);
    if (a.Style() & fsItalic)
        f.setFontItalic(true);
    if (a.Style() & fsUnderline)
        f.setFontUnderline(true);
    if (a.Style() & fsStrikeOut)
        f.setFontStrikeOut(true);
    return f;
}

void SynGR001Adapter::RebuildFormats() {
    for (std::size_t k = 0; k < formats_.size(); ++k) {
        const SynHighlighterAttributes* a = syn_.TokenAttribute(static_cast<std::uint8_t>(k));
        // Plain and missing attributes are not painted, so those tokens keep the view's default
        // look and add no format ranges.
        paints_[k] = a && !a->IsPlain();
        formats_[k] = a ? FormatOf(*a) : QTextCharFormat();
    }
    // This format styles the unscanned tail of a block that is longer than kMaxLineUnits.
    cutFormat_ = QTextCharFormat();
    cutFormat_.setForeground(ToQColor(kCutNoticeColor));
    cutFormat_.setFontItalic(true);
    formatsDirty_ = false;
}

bool SynGR001Adapter::IsPainted(int blockNumber) const {
    // A number out of range counts as not painted.
    return blockNumber >= 0 && blockNumber < static_cast<int>(painted_.size()) &&
           painted_[static_cast<std::size_t>(blockNumber)] != 0;
}

void SynGR001Adapter::MarkUnpainted(int blockNumber) {
    auto& p = painted_[static_cast<std::size_t>(blockNumber)];
    // unpainted_ counts the zero entries, so only an entry that was painted raises it, and marking
    // a block twice counts it once.
    if (p) {
        p = 0;
        ++unpainted_;
    }
    // Pulls the slice's resume point back, so the slice reaches this block again.
    nextUnpainted_ = std::min(nextUnpainted_, blockNumber);
}

void SynGR001Adapter::MarkAllUnpainted() {
    std::fill(painted_.begin(), painted_.end(), 0);
    unpainted_ = static_cast<int>(painted_.size());
    nextUnpainted_ = 0;
}

void SynGR001Adapter::ContentsChange(int from, int removed, int added) {
    Q_UNUSED(removed);
    // inChange_ is set while MarkDirty's own markContentsDirty emits this signal; that call
    // changes no text, so the bookkeeping is left alone.
    if (inChange_ || !doc_)
        return;
    const int count = doc_->blockCount();
    QTextBlock firstBlock = doc_->findBlock(from);
    if (!firstBlock.isValid())
        firstBlock = doc_->lastBlock();
    QTextBlock lastBlock = doc_->findBlock(from + added);
    if (!lastBlock.isValid())
        lastBlock = doc_->lastBlock();
    const int first = firstBlock.blockNumber();
    const int last = std::max(first, lastBlock.blockNumber());

    // The changed blocks first..last take the place of the old ones there.
    const int oldCount = static_cast<int>(painted_.size());
    const int delta = count - oldCount;
    // The old blocks replaced are the new span minus the growth. With 10 old blocks, two lines
    // added inside block 3 give count 12, first 3, last 5 and delta 2, so replaced is 3 - 2 = 1.
    const int replaced = std::clamp(last - first + 1 - delta, 0, std::max(0, oldCount - first));
    // If the splice cannot produce exactly count flags, every block is marked unpainted instead.
    if (first <= oldCount && oldCount - replaced + (last - first + 1) == count) {
        const auto at = painted_.begin() + first;
        // The zero flags that are removed leave unpainted_, which keeps it equal to the number of
        // zeros.
        unpainted_ -= static_cast<int>(std::count(at, at + replaced, std::uint8_t{0}));
        painted_.erase(at, at + replaced);
        painted_.insert(painted_.begin() + first, static_cast<std::size_t>(last - first + 1), 0);
        unpainted_ += last - first + 1;
        nextUnpainted_ = std::min(nextUnpainted_, first);
    } else {
        painted_.assign(static_cast<std::size_t>(count), 0);
        MarkAllUnpainted();
    }
    nextUnpainted_ = std::min(nextUnpainted_, count);

    // The scan may run past last while the range states it finds differ from the stored ones.
    ScanRanges(first, last);
    // A small document is painted at once. Without a view, a window of kEagerBlocks blocks from
    // the change is painted, since no paint event will ask for it.
    if (count <= kEagerBlocks)
        PaintAll();
    else if (!viewport_)
        PaintBlocks(first, first + kEagerBlocks - 1);
    // A view paints what it shows before it draws it.
    Schedule();
}

void SynGR001Adapter::ReadLine(const QTextBlock& block) {
    const QString text = block.text();
    const QStringView part = ScannedPart(text);
    // lineUnits_ is the UTF-16 length of the scanned part; bytes_ holds that part as UTF-8.
    lineUnits_ = static_cast<int>(part.size());
    bytes_ = part.toUtf8();
}

TRangeState SynGR001Adapter::LineEndRange(QStringView line, TRangeState start) {
    line = ScannedPart(line);
    // Only "/*" and a quote open a range, only "*/" and a quote close one: a line
    // without their characters leaves the range as it found it.
    char16_t a = u'/';
    char16_t b = u'\'';
    // Inside a comment only '*' can end the range, inside a string only the quote; outside both,
    // only '/' and the quote can open one.
    if (start == rsComment || start == rsConditionalComment)
        a = b = u'*';
    else if (start == rsString)
        a = u'\'';
    // Most lines have neither: a vector search finds that before any copy is made.
    if (!line.contains(QChar(a)) && (a == b || !line.contains(QChar(b))))
        return start;
    // An all-ASCII line goes to the scanner as a narrow copy in the reused ascii_ buffer, with no
    // UTF-8 encoding.
    bool ascii = true;
    ascii_.resize(static_cast<std::size_t>(line.size()));
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char16_t c = line[i].unicode();
        ascii = ascii && c < 0x80;
        ascii_[static_cast<std::size_t>(i)] = static_cast<char>(c);
    }
    if (ascii)
        return syn_.EndRange(ascii_, start);
    bytes_ = line.toUtf8();
    return syn_.EndRange(Line(), start);
}

void SynGR001Adapter::ScanRanges(int first, int last) {
    QTextBlock block = doc_->findBlockByNumber(first);
    TRangeState start = StartRange(block);
    // One copy of the text instead of one per line; none when the view handed over
    // the text it set (of the same length, it differs at most in its line breaks).
    const bool incoming = first == 0 && incoming_.size() + 1 == doc_->characterCount();
    const QString copy = incoming ? QString() : doc_->toRawText();
    const QStringView all = incoming ? incoming_ : QStringView(copy);
    qsizetype at = block.isValid() ? block.position() : 0;
    bool startChanged = false;
    for (int n = first; block.isValid(); ++n, block = block.next()) {
        if (n > last && !startChanged)
            break;
        if (startChanged)
            MarkUnpainted(n);
        const int length = block.length();
        // A block's length counts its separator; the line leaves it out, while at skips it, as
        // each block is followed by one separator in the raw text.
        const QStringView line = all.mid(at, std::max(0, length - 1));
        at += length;
        const int before = block.userState();
        const TRangeState end = LineEndRange(line, start);
        if (before != end)
            block.setUserState(end);
        startChanged = before != end;
        start = end;
    }
    // Lets rehighlight skip the full rescan while the scanner's range rules have not changed.
    scannedRevision_ = syn_.RangeRevision();
}

void SynGR001Adapter::PaintBlock(const QTextBlock& block) {
    ReadLine(block);
    // The byte count equals the unit count only when every character is ASCII, and then byte
    // offsets are already unit positions.
    const bool ascii = bytes_.size() == lineUnits_;
    if (!ascii) {
        // Byte offsets of the scanner -> UTF-16 positions of the block.
        unitAt_.assign(static_cast<std::size_t>(bytes_.size()) + 1, 0);
        int unit = 0;
        for (qsizetype b = 0; b < bytes_.size(); ++b) {
            unitAt_[static_cast<std::size_t>(b)] = unit;
            unit += utf8::Utf16Width(static_cast<unsigned char>(bytes_[b]));
        }
        unitAt_[static_cast<std::size_t>(bytes_.size())] = unit;
    }
    auto pos = [&](std::size_t b) { return ascii ? static_cast<int>(b) : unitAt_[b]; };

    tokens_.clear();
    syn_.ScanLine(Line(), StartRange(block), tokens_);
    QList<QTextLayout::FormatRange> ranges;
    // Adjacent tokens of the same kind are painted in one go.
    std::size_t i = 0;
    while (i < tokens_.size()) {
        const auto kind = tokens_[i].kind;
        std::size_t j = i + 1;
        while (j < tokens_.size() && tokens_[j].kind == kind)
            ++j;
        if (paints_[kind]) {
            const std::size_t from = tokens_[i].start;
            // A run ends where its last token ends.
            const std::size_t to = tokens_[j - 1].start + tokens_[j - 1].length;
            ranges.append({pos(from), pos(to) - pos(from), formats_[kind]});
        }
        i = j;
    }
    const int length = block.length() - 1;
    // Units past the scanned part, up to the separator, get the cut format.
    if (length > lineUnits_)
        ranges.append({lineUnits_, length - lineUnits_, cutFormat_});
    QTextLayout* layout = block.layout();
    // A plain block that has no formats yet is left alone, so its layout is not touched.
    if (!ranges.isEmpty() || !layout->formats().isEmpty())
        layout->setFormats(ranges);
}

void SynGR001Adapter::PaintBlocks(int first, int last) {
    if (!doc_ || unpainted_ == 0)
        return;
    // The range is clamped to the existing blocks, and there is no time budget.
    PaintRun(std::max(first, 0), std::min(last, static_cast<int>(painted_.size()) - 1), 0);
}

// Paints the unpainted blocks in first..last, skipping painted ones, and returns the number to
// resume at. With a budget, the clock is checked after every 16 painted blocks.
int SynGR001Adapter::PaintRun(int first, int last, qint64 budgetNs) {
    if (first > last)
        return first;
    QElapsedTimer clock;
    clock.start();
    if (formatsDirty_)
        RebuildFormats();
    QTextBlock firstPainted;
    QTextBlock lastPainted;
    // New formats drop a block's lines, and a plain-text view lays a block out again
    // before it draws it: only shown lines painted outside a paint event need
    // drawing again (within one, the view is about to draw them).
    const bool watchShown = view_ && viewport_ && !drawing_;
    const auto [top, bottom] = watchShown ? ShownBlocks() : std::pair<int, int>{0, -1};
    bool shownPainted = false;
    int done = 0;
    int n = first;
    QTextBlock block = doc_->findBlockByNumber(first);
    for (; n <= last && block.isValid(); ++n, block = block.next()) {
        auto& p = painted_[static_cast<std::size_t>(n)];
        if (p)
            continue;
        PaintBlock(block);
        p = 1;
        --unpainted_;
        if (!firstPainted.isValid())
            firstPainted = block;
        lastPainted = block;
        shownPainted = shownPainted || (n >= top && n <= bottom);
        if (budgetNs > 0 && ++done % 16 == 0 && clock.nsecsElapsed() >= budgetNs) {
            // Resuming starts after the last block painted.
            ++n;
            break;
        }
    }
    // Without a view, the painted range is marked dirty so its layouts are redone when next drawn.
    if (!view_ && firstPainted.isValid())
        MarkDirty(firstPainted.position(), lastPainted.position() + lastPainted.length());
    if (shownPainted)
        viewport_->update();
    return n;
}

std::pair<int, int> SynGR001Adapter::ShownBlocks() const {
    // Assumes one line per block. With a height of 400 and a spacing of 16 there are 26 rows, so a
    // top of 100 gives {100, 126}.
    const int rows = view_->viewport()->height() / std::max(1, view_->fontMetrics().lineSpacing()) + 1;
    const int top = view_->cursorForPosition(QPoint(0, 0)).blockNumber();
    return {top, top + rows};
}

void SynGR001Adapter::MarkDirty(int from, int to) {
    // The layouts of the painted blocks are redone when they are drawn next.
    inChange_ = true;
    // This call emits contentsChange; inChange_ makes ContentsChange ignore it.
    doc_->markContentsDirty(from, to - from);
    inChange_ = false;
}

void SynGR001Adapter::PaintAll() {
    PaintBlocks(0, static_cast<int>(painted_.size()) - 1);
    // Nothing waits after a full paint, so the slices stop.
    slice_.stop();
}

void SynGR001Adapter::PaintShown() {
    if (!viewport_ || !view_ || !doc_ || unpainted_ == 0)
        return;
    const auto [top, bottom] = ShownBlocks();
    const int rows = bottom - top;
    if (drawing_) {
        // What is drawn now first; the page above and below comes with the next
        // slice, before any scroll.
        PaintBlocks(top, bottom);
        // The margin is left to the next slice; PaintSlice paints it before it resumes the sweep.
        marginFirst_ = top - rows;
        marginLast_ = top + 2 * rows;
        Schedule();
        return;
    }
    // A page above and below too: a scroll by a page finds its lines painted.
    PaintBlocks(top - rows, top + 2 * rows);
}

void SynGR001Adapter::PaintSlice() {
    const int count = static_cast<int>(painted_.size());
    auto nextWaiting = [&](int n) {
        while (n < count && painted_[static_cast<std::size_t>(n)])
            ++n;
        return n;
    };
    if (doc_ && marginLast_ >= 0) {
        PaintBlocks(marginFirst_, marginLast_);
        marginLast_ = -1;
    } else if (doc_ && unpainted_ > 0) {
        // The sweep resumes at nextUnpainted_ and wraps round to 0 once, for blocks marked behind
        // it.
        int n = nextWaiting(std::min(nextUnpainted_, count));
        if (n == count)
            n = nextWaiting(0);
        if (n == count)
            unpainted_ = 0;  // nothing waits after all
        else
            nextUnpainted_ = PaintRun(n, count - 1, qint64{kSliceMs} * 1000 * 1000);
    }
    if (!doc_ || unpainted_ == 0)
        slice_.stop();
}

void SynGR001Adapter::Schedule() {
    // Starts the slices only if some block waits and they are not already running.
    if (unpainted_ > 0 && !slice_.isActive())
        slice_.start();
}

void SynGR001Adapter::rehighlight() {
    // A direct call also cancels a pending delayed one.
    timer_.stop();
    if (!doc_)
        return;
    RebuildFormats();
    if (syn_.RangeRevision() != scannedRevision_)
        ScanRanges(0, doc_->blockCount() - 1);
    // Every block is marked unpainted, so new formats reach each one, eagerly for small documents
    // and lazily otherwise.
    MarkAllUnpainted();
    const int count = static_cast<int>(painted_.size());
    if (count <= kEagerBlocks)
        PaintAll();
    else if (viewport_)
        PaintShown();
    else
        PaintBlocks(0, kEagerBlocks - 1);
    Schedule();
}

bool SynGR001Adapter::eventFilter(QObject* watched, QEvent* event) {
    if (viewport_ && watched == viewport_ && event->type() == QEvent::Paint) {
        // drawing_ keeps PaintRun from calling update while the view is drawing; the event still
        // goes on to the viewport.
        drawing_ = true;
        PaintShown();
        drawing_ = false;
    }
    return QObject::eventFilter(watched, event);
}
