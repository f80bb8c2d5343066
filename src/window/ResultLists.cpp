/*
 * Builds three read-only views that do not wrap lines and stacks them in order. Each is kept in
 * lists_, so List(i) is the view at stack index i, for i from 0 to 2.
 */
#include "window/ResultLists.h"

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
        lists_[i] = list;
        addWidget(list);
    }
}
