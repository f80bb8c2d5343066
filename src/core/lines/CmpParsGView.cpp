/*
 * Passes each markup line through CmpParsLinePass::Process and appends the returned runs to the
 * bound QTextEdit as one new block, in each run's colour, weight and italic. BindAndLoadRules
 * attaches the view and gives the pass its rules. ClearLines resets the pass and empties the
 * document together, so the pass's line counter and the view's block count stay in step. Lines
 * written within one event-loop turn are laid out once, because view updates stay off until a
 * zero-delay timer fires.
 */
#include "core/lines/CmpParsGView.h"

#include <QColor>
#include <QFontDatabase>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>

namespace {

// ToRgb turns $00BBGGRR into 0xRRGGBB before the channels are split, so Red 0x0000FF becomes
// 0xFF0000 and then QColor(255, 0, 0).
QTextCharFormat ToCharFormat(const LineFormat& f) {
    const std::uint32_t rgb = LineColour::ToRgb(f.colour);
    QTextCharFormat out;
    out.setForeground(QColor(static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                             static_cast<int>(rgb & 0xFF)));
    out.setFontWeight(f.bold ? QFont::Bold : QFont::Normal);
    out.setFontItalic(f.italic);
    return out;
}

}  // namespace

TCmpParsG::TCmpParsG(QObject* owner) : QObject(owner) {}

TCmpParsG::~TCmpParsG() {
    // The pending resume dies with this object; the view must not stay frozen.
    if (suspended_ && view_)
        view_->setUpdatesEnabled(true);
}

void TCmpParsG::SetColorParsFile(const QString& path) {
    if (path != ColorParsFile)
        ColorParsFile = path;
}

void TCmpParsG::SetFont(const QFont& font) { Font = font; }

QFont TCmpParsG::WriterFont(const QString& family) {
    if (!family.isEmpty() && QFontDatabase::families().contains(family, Qt::CaseInsensitive))
        return QFont(family);
    return QFontDatabase::systemFont(QFontDatabase::FixedFont);
}

bool TCmpParsG::BindAndLoadRules(QTextEdit* view, LineSink* log) {
    view_ = view;
    if (view_) {
        view_->setReadOnly(true);
        view_->setUndoRedoEnabled(false);
        view_->setFont(WriterFont(MemRzFntNm));
    }
    // Emptied before the rules load, so when log is null the failure notice becomes the first
    // block of a fresh view.
    ClearLines();

    ColourRules rules;
    std::string error;
    const bool loaded = LoadColourRules(ColorParsFile.toStdString(), rules, error);
    // Handed over even when loading failed: the rules are then empty and lines are written plain.
    pass_.SetRules(std::move(rules));
    if (!loaded) {
        LineSink* target = log ? log : this;
        // The error text is escaped so that any marker characters in it show as themselves.
        target->AddLine("<^R>Colour rules not loaded:^> " + EscapeMarkup(error) +
                        "<^g>  (lines are written without them)^>");
    }
    return loaded;
}

void TCmpParsG::ClearLines() {
    pass_.Reset();
    if (view_)
        view_->document()->clear();
}

void TCmpParsG::SuspendUpdates() {
    // Many lines written in one go are laid out and painted once, when control
    // returns to the event loop.
    if (suspended_ || !view_)
        return;
    suspended_ = true;
    view_->setUpdatesEnabled(false);
    // The timer has this as its context, so it does not fire after this object is gone; the
    // destructor re-enables updates in that case.
    QTimer::singleShot(0, this, [this] {
        suspended_ = false;
        if (view_)
            view_->setUpdatesEnabled(true);
    });
}

void TCmpParsG::AddColouredLine(const std::string& line) {
    // Read before Process: the first line after a reset fills the document's existing empty block,
    // and every later line opens a new one, keeping line n as block n.
    const bool first = pass_.LineCount() == 0;
    const StyledLine styled = pass_.Process(line);
    // Process runs even without a view, so the block-comment depth and line counter still follow
    // the lines.
    if (!view_)
        return;
    SuspendUpdates();

    QTextCursor cursor(view_->document());
    cursor.beginEditBlock();
    cursor.movePosition(QTextCursor::End);
    if (!first)
        cursor.insertBlock();
    // Run offsets are bytes into the UTF-8 text, and each slice is decoded on its own. An empty
    // line has no runs and leaves its block empty.
    for (const StyledRun& run : styled.runs)
        cursor.insertText(QString::fromUtf8(styled.text.data() + run.start, static_cast<qsizetype>(run.length)),
                          ToCharFormat(run.format));
    cursor.endEditBlock();
}
