// Tested by tests/window/window_ui_test.cpp
#pragma once

#include <QStackedWidget>

class QTextEdit;

// The result lists RzPageControl2: the code hits RichEd2_01, the APEX hits
// RichEd2_02 and the third page's RichEd2_03. Lines are not wrapped; the hit
// selection listens to the clicks on the first two.
class TResultLists : public QStackedWidget {
    Q_OBJECT
public:
    explicit TResultLists(QWidget* parent = nullptr);
    QTextEdit* List(int searchType) const { return lists_[searchType]; }

private:
    QTextEdit* lists_[3];
};
