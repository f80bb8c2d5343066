// Tested by tests/core/dialogs/dialogs_ui_test.cpp
#pragma once

#include <QDialog>
#include <QTimer>

struct AppState;
class QLabel;

// The small animated picture of the About box: a database drum whose rows a
// magnifying glass searches. Painted in code; it runs while it is visible.
class TAboutPicture : public QWidget {
    Q_OBJECT
public:
    explicit TAboutPicture(QWidget* parent = nullptr);

    static constexpr int kFrames = 96;  // one full round of the glass
    int Frame() const { return frame_; }
    void Advance();
    bool Running() const { return timer_.isActive(); }

    QSize sizeHint() const override { return {120, 120}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QTimer timer_;
    int frame_ = 0;
};

// The About box: the program's name and version on a gradient background. Any
// click on it, any key, or its small button closes it.
class TFormOpt : public QDialog {
    Q_OBJECT
public:
    explicit TFormOpt(AppState& state, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

// Opens the About box modally over parent with the default cursor (the main
// window's About button).
void OpenAbout(AppState& state, QWidget* parent);
