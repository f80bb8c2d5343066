/*
 * Stacks the three source pages at indexes 0 to 2, with the log view after them at kLogPage;
 * ShowLog switches to the log. The third page is given the first as its target. The log wraps at
 * words, or anywhere if a word is too long, and after each change of content it scrolls to its
 * bottom.
 */
#include "window/SourceArea.h"

#include <QScrollBar>
#include <QTextEdit>

#include "search/dispatch/PageRules.h"
#include "viewer/views/SourcePage.h"

TSourceArea::TSourceArea(AppState& state, QWidget* parent) : QStackedWidget(parent) {
    setObjectName(QStringLiteral("RzPageControl3"));
    pages_[0] = new TSourcePage(state, SourcePageNames::Page1(), this);
    pages_[1] = new TSourcePage(state, SourcePageNames::Page2(), this);
    pages_[2] = new TSourcePage(state, SourcePageNames::Page3(), this);
    pages_[2]->SetTarget(pages_[0]);
    for (TSourcePage* p : pages_)
        addWidget(p);
    log_ = new QTextEdit(this);
    log_->setObjectName(QStringLiteral("RichEd3_1a"));
    log_->setReadOnly(true);
    log_->setLineWrapMode(QTextEdit::WidgetWidth);
    log_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    addWidget(log_);  // index kLogPage
    // The newest line stays in sight.
    connect(log_->document(), &QTextDocument::contentsChanged, log_,
            [this] { log_->verticalScrollBar()->setValue(log_->verticalScrollBar()->maximum()); });
}

void TSourceArea::ShowLog() { setCurrentIndex(kLogPage); }
