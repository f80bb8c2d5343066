// Tested by tests/viewer/views/adapter_test.cpp
#pragma once

#include <QSyntaxHighlighter>
#include <QTextCharFormat>
#include <QTimer>

#include <array>
#include <string>
#include <vector>

#include "viewer/highlighter/SynHighlighterGR001.h"

// Paints a text document with the PL/SQL scanner: the scanner's range travels in
// the block state, its attributes become character formats. Changes of the word
// lists or attributes repaint the document once they stop coming (a repaint of a
// large source per keystroke would lag behind the typing).
class SynGR001Adapter : public QSyntaxHighlighter {
    Q_OBJECT
public:
    static constexpr int kRepaintDelayMs = 80;

    explicit SynGR001Adapter(QTextDocument* document = nullptr);
    ~SynGR001Adapter() override;

    TSynGR001Syn& Syn() { return syn_; }
    const TSynGR001Syn& Syn() const { return syn_; }

    // A repaint after the last change, kRepaintDelayMs later.
    void RequestRehighlight();
    bool RehighlightPending() const { return timer_.isActive(); }
    // Runs a pending repaint now.
    void FlushRehighlight();

    // $00BBGGRR -> QColor.
    static QColor ToQColor(std::uint32_t bgr);
    // The character format of an attribute.
    static QTextCharFormat FormatOf(const SynHighlighterAttributes& a);

signals:
    void rehighlighted();

protected:
    void highlightBlock(const QString& text) override;

private:
    void RebuildFormats();

    TSynGR001Syn syn_;
    std::array<QTextCharFormat, 24> formats_;
    std::array<bool, 24> paints_{};
    bool formatsDirty_ = true;
    QTimer timer_;
    std::vector<TSynGR001Syn::Token> tokens_;
    std::vector<int> unitAt_;  // UTF-16 index of every UTF-8 byte of a non-ASCII line
};
