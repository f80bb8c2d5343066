/*
 * A read-only, selectable plain-text view with its line numbers drawn in a gutter widget that sits
 * in the left viewport margin. The margin's width follows the digit count of the line count, or of
 * a reserved count while SetText runs. Each updateRequest scrolls or repaints the matching strip
 * of the gutter, which draws the numbers of the visible blocks. The text getters turn the
 * separators Qt puts between lines into '\n'. Right-button presses and releases of F3 and F become
 * signals instead of default handling.
 */
#include "viewer/views/TSynMemo.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

#include "viewer/views/SynGR001Adapter.h"

namespace {

class Gutter : public QWidget {
public:
    explicit Gutter(TSynMemo* view) : QWidget(view), view_(view) {}
    // The height is left at 0 because resizeEvent sets the gutter's geometry itself.
    QSize sizeHint() const override { return {view_->GutterWidth(), 0}; }

protected:
    void paintEvent(QPaintEvent* event) override { view_->PaintGutter(event); }

private:
    TSynMemo* view_;
};

// The families are tried in order, and the Monospace hint is the fallback when none is installed.
QFont SourceFont() {
    QFont f;
    f.setFamilies({QStringLiteral("Courier New"), QStringLiteral("DejaVu Sans Mono"), QStringLiteral("monospace")});
    f.setStyleHint(QFont::Monospace);
    f.setFixedPitch(true);
    f.setPixelSize(13);
    return f;
}

// selectedText and toRawText separate blocks with U+2029 and may hold U+2028; both become '\n'.
// The string is taken by value, so the caller's copy is unchanged.
QString PlainLines(QString s) {
    s.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    s.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return s;
}

}  // namespace

TSynMemo::TSynMemo(const QString& name, QWidget* parent) : QPlainTextEdit(parent), gutter_(new Gutter(this)) {
    setObjectName(name);
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Without wrapping each block is one visual line, so one number per block lines up with the
    // text.
    setLineWrapMode(QPlainTextEdit::NoWrap);
    // A scroll bar that came and went with the text would change the view's width,
    // and the view lays out every line again at each change of its width.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setContextMenuPolicy(Qt::NoContextMenu);
    setFont(SourceFont());
    QPalette p = palette();
    p.setColor(QPalette::Base, SynGR001Adapter::ToQColor(kBackground));
    p.setColor(QPalette::Text, Qt::black);
    setPalette(p);
    // A new block count may need another digit, for example going from 999 to 1000 lines.
    connect(this, &QPlainTextEdit::blockCountChanged, this, [this] { UpdateGutterWidth(); });
    // updateRequest carries a vertical scroll in dy, which UpdateGutter turns into a gutter
    // scroll.
    connect(this, &QPlainTextEdit::updateRequest, this, &TSynMemo::UpdateGutter);
    UpdateGutterWidth();
}

QString TSynMemo::SelectedText() const { return PlainLines(textCursor().selectedText()); }

QString TSynMemo::PlainText() const { return PlainLines(document()->toRawText()); }

QString TSynMemo::PlainText(int from, int to) const {
    QTextCursor c(document());
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    return PlainLines(c.selectedText());
}

std::string TSynMemo::Text() const { return PlainText().toStdString(); }

// reservedLines_ makes GutterWidth count lineCount before the text exists. If that width differs,
// the document is cleared first, so the margin change lays out an empty document. For example, 50
// lines shown and a new text of 12000 lines gives 5 digits against 3, which clears, widens and
// then sets the text. The reset afterwards makes later widths follow blockCount again.
void TSynMemo::SetText(const QString& text, int lineCount) {
    reservedLines_ = lineCount;
    if (GutterWidth() != gutterWidth_)
        clear();
    UpdateGutterWidth();
    setPlainText(text);
    reservedLines_ = 0;
}

// Width is 8 px plus one digit advance per digit of max(1, blockCount, reservedLines_), with at
// least 3 digits. For example, 42 lines use 3 digits and 12345 lines use 5.
int TSynMemo::GutterWidth() const {
    int digits = 1;
    for (int n = std::max({1, blockCount(), reservedLines_}); n >= 10; n /= 10)
        ++digits;
    return 8 + fontMetrics().horizontalAdvance(QLatin1Char('9')) * std::max(digits, 3);
}

void TSynMemo::UpdateGutterWidth() {
    const int width = GutterWidth();
    // setViewportMargins is skipped when nothing changed, since a margin change lays the view out
    // again.
    if (width == gutterWidth_)
        return;
    gutterWidth_ = width;
    setViewportMargins(width, 0, 0, 0);
}

void TSynMemo::UpdateGutter(const QRect& rect, int dy) {
    // A nonzero dy scrolls the gutter's pixels with the text; otherwise only the requested strip
    // is repainted.
    if (dy)
        gutter_->scroll(0, dy);
    else
        gutter_->update(0, rect.y(), gutter_->width(), rect.height());
}

void TSynMemo::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    const QRect cr = contentsRect();
    // The gutter covers the left part of the contents rect, which is the margin set by
    // UpdateGutterWidth.
    gutter_->setGeometry(QRect(cr.left(), cr.top(), GutterWidth(), cr.height()));
}

// Each block's top is accumulated from its predecessor's height, starting at the first visible
// block offset by contentOffset. Only blocks overlapping the event rect are drawn, the loop stops
// once a top passes its bottom, and numbers are right-aligned 4 px from the edge.
void TSynMemo::PaintGutter(QPaintEvent* event) {
    QPainter painter(gutter_);
    painter.fillRect(event->rect(), palette().color(QPalette::Window));
    painter.setPen(palette().color(QPalette::PlaceholderText));
    QTextBlock block = firstVisibleBlock();
    int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
    int bottom = top + qRound(blockBoundingRect(block).height());
    const int width = gutter_->width() - 4;
    while (block.isValid() && top <= event->rect().bottom()) {
        if (block.isVisible() && bottom >= event->rect().top())
            painter.drawText(0, top, width, fontMetrics().height(), Qt::AlignRight,
                             QString::number(block.blockNumber() + 1));
        block = block.next();
        top = bottom;
        bottom = top + qRound(blockBoundingRect(block).height());
    }
}

void TSynMemo::mousePressEvent(QMouseEvent* event) {
    // A right press neither moves the cursor nor changes the selection; the page receives the
    // signal instead.
    if (event->button() == Qt::RightButton) {
        event->accept();
        emit rightButtonPressed();
        return;
    }
    QPlainTextEdit::mousePressEvent(event);
}

void TSynMemo::keyReleaseEvent(QKeyEvent* event) {
    ViewKey key = ViewKey::Other;
    if (event->key() == Qt::Key_F3)
        key = ViewKey::F3;
    else if (event->key() == Qt::Key_F)
        key = ViewKey::F;
    // Only non-repeated releases of F3 and F are handled here; every other key goes to the base
    // class.
    if (key == ViewKey::Other || event->isAutoRepeat()) {
        QPlainTextEdit::keyReleaseEvent(event);
        return;
    }
    const Qt::KeyboardModifiers m = event->modifiers();
    ViewKeyState held;
    held.shift = m.testFlag(Qt::ShiftModifier);
    held.ctrl = m.testFlag(Qt::ControlModifier);
    held.alt = m.testFlag(Qt::AltModifier);
    held.meta = m.testFlag(Qt::MetaModifier);
    // Whether any mouse button is down counts as part of the held state passed to KeyUpAction.
    held.mouseButton = QGuiApplication::mouseButtons() != Qt::NoButton;
    const ViewKeyAction action = KeyUpAction(key, held);
    event->accept();
    emit findKey(action);
}

// Copy and drag carry only plain text with '\n' line ends, never rich text.
QMimeData* TSynMemo::createMimeDataFromSelection() const {
    auto* data = new QMimeData;
    data->setText(SelectedText());
    return data;
}
