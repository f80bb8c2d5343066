// Tested by tests/core/mainwindow/mainwindow_ui_test.cpp
#pragma once

#include <QStackedWidget>

struct AppState;
class QPlainTextEdit;
class QTextEdit;
class TSourcePage;

// The source area RzPageControl3: the three source pages, the hidden check memo
// Memo1 and the log RichEd3_1a (words wrapped, kept scrolled to its newest line).
class TSourceArea : public QStackedWidget {
    Q_OBJECT
public:
    explicit TSourceArea(AppState& state, QWidget* parent = nullptr);
    TSourcePage* Page(int i) const { return pages_[i]; }
    QTextEdit* Log() const { return log_; }
    QPlainTextEdit* Memo1() const { return memo1_; }
    void ShowLog();

private:
    TSourcePage* pages_[3];
    QTextEdit* log_;
    QPlainTextEdit* memo1_;
};
