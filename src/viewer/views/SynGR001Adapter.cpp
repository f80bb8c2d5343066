#include "viewer/views/SynGR001Adapter.h"

#include "platform/text/Unicode.h"

SynGR001Adapter::SynGR001Adapter(QTextDocument* document) : QSyntaxHighlighter(document) {
    timer_.setSingleShot(true);
    timer_.setInterval(kRepaintDelayMs);
    connect(&timer_, &QTimer::timeout, this, [this] {
        rehighlight();
        emit rehighlighted();
    });
    syn_.SetOnChange([this] {
        formatsDirty_ = true;
        RequestRehighlight();
    });
}

SynGR001Adapter::~SynGR001Adapter() { syn_.SetOnChange(nullptr); }

void SynGR001Adapter::RequestRehighlight() { timer_.start(); }

void SynGR001Adapter::FlushRehighlight() {
    if (!timer_.isActive())
        return;
    timer_.stop();
    rehighlight();
    emit rehighlighted();
}

QColor SynGR001Adapter::ToQColor(std::uint32_t bgr) {
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}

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
        paints_[k] = a && !a->IsPlain();
        formats_[k] = a ? FormatOf(*a) : QTextCharFormat();
    }
    formatsDirty_ = false;
}

void SynGR001Adapter::highlightBlock(const QString& text) {
    if (formatsDirty_)
        RebuildFormats();
    const int prev = previousBlockState();
    const auto start = static_cast<TRangeState>(prev < 0 ? 0 : prev);
    const QByteArray bytes = text.toUtf8();
    const bool ascii = bytes.size() == text.size();
    if (!ascii) {
        // Byte offsets of the scanner -> UTF-16 positions of the block.
        unitAt_.assign(static_cast<std::size_t>(bytes.size()) + 1, 0);
        int unit = 0;
        for (qsizetype b = 0; b < bytes.size(); ++b) {
            unitAt_[static_cast<std::size_t>(b)] = unit;
            unit += utf8::Utf16Width(static_cast<unsigned char>(bytes[b]));
        }
        unitAt_[static_cast<std::size_t>(bytes.size())] = unit;
    }
    auto pos = [&](std::size_t b) { return ascii ? static_cast<int>(b) : unitAt_[b]; };

    tokens_.clear();
    const TRangeState end =
        syn_.ScanLine(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), start, tokens_);
    // Adjacent tokens of the same kind are painted in one go.
    std::size_t i = 0;
    while (i < tokens_.size()) {
        const auto kind = tokens_[i].kind;
        std::size_t j = i + 1;
        while (j < tokens_.size() && tokens_[j].kind == kind)
            ++j;
        if (paints_[kind]) {
            const std::size_t from = tokens_[i].start;
            const std::size_t to = tokens_[j - 1].start + tokens_[j - 1].length;
            setFormat(pos(from), pos(to) - pos(from), formats_[kind]);
        }
        i = j;
    }
    setCurrentBlockState(end);
}
