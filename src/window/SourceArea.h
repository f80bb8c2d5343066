// Tested by tests/window/window_ui_test.cpp
#pragma once

#include <QStackedWidget>

struct AppState;
class QTextEdit;
class TSourcePage;

// The source area RzPageControl3: the three source pages and the log RichEd3_1a
// (words wrapped, kept scrolled to its newest line). The hit check keeps its
// buffer in the search record, so there is no hidden memo here.
class TSourceArea : public QStackedWidget {
    Q_OBJECT
public:
    explicit TSourceArea(AppState& state, QWidget* parent = nullptr);
    TSourcePage* Page(int i) const { return pages_[i]; }
    QTextEdit* Log() const { return log_; }
    void ShowLog();

private:
    TSourcePage* pages_[3];
    QTextEdit* log_;
};
