/*
 * Stacks three read-only, unwrapped text lists and watches each list's viewport for mouse
 * releases. A release is turned into the text block under the pointer and reported to
 * onLineClicked as the list index and the block number.
 */
#include "core/mainwindow/ResultLists.h"

#include <QMouseEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

TResultLists::TResultLists(QWidget* parent) : QStackedWidget(parent) {
    setObjectName(QStringLiteral("RzPageControl2"));
    const char* pages[] = {"TabSh2_01", "TabSh2_02", "TabSh2_03"};
    const char* names[] = {"RichEd2_01", "RichEd2_02", "RichEd2_03"};
    for (int i = 0; i < 3; ++i) {
        auto* list = new QTextEdit(this);
        list->setObjectName(QString::fromLatin1(names[i]));
        list->setProperty("page", QString::fromLatin1(pages[i]));
        list->setReadOnly(true);
        list->setLineWrapMode(QTextEdit::NoWrap);
        // A QTextEdit receives its mouse events on its viewport, so that is the object watched.
        list->viewport()->installEventFilter(this);
        lists_[i] = list;
        addWidget(list);
    }
}

bool TResultLists::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease && onLineClicked) {
        for (int i = 0; i < 3; ++i) {
            if (watched != lists_[i]->viewport())
                continue;
            const auto* me = static_cast<QMouseEvent*>(event);
            const QTextCursor c = lists_[i]->cursorForPosition(me->position().toPoint());
            onLineClicked(i, c.blockNumber());
        }
    }
    // The release is never consumed: the list still handles the click itself.
    return QStackedWidget::eventFilter(watched, event);
}
