// Tested by tests/core/mainwindow/mainwindow_ui_test.cpp
#pragma once

#include <QStackedWidget>

#include <functional>

class QTextEdit;

// The result lists RzPageControl2: the code hits RichEd2_01, the APEX hits
// RichEd2_02 and the third page's RichEd2_03. Lines are not wrapped.
class TResultLists : public QStackedWidget {
    Q_OBJECT
public:
    explicit TResultLists(QWidget* parent = nullptr);
    QTextEdit* List(int searchType) const { return lists_[searchType]; }

    // A click on a line of a list (search type, 0-based line); ignored while a search runs.
    std::function<void(int searchType, int line)> onLineClicked;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTextEdit* lists_[3];
};
