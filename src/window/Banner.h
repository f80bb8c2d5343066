// Tested by tests/window/window_ui_test.cpp
#pragma once

#include <QWidget>

class QToolButton;

// The banner strip at the top of the window: the program's name and the About button.
class TBanner : public QWidget {
    Q_OBJECT
public:
    explicit TBanner(QWidget* parent = nullptr);
    QToolButton* AboutButton() const { return about_; }

signals:
    void aboutClicked();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QToolButton* about_;
};
