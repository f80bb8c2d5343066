// Tested by tests/viewer/views/sourcepage_test.cpp
#pragma once

#include <QPlainTextEdit>

#include <string>

#include "viewer/find/FindKeys.h"

// A read-only, selectable source view with line numbers in its gutter.
class TSynMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    static constexpr std::uint32_t kBackground = 0x00C8F5FA;  // $00BBGGRR

    explicit TSynMemo(const QString& name, QWidget* parent = nullptr);

    // The selection as plain text, lines joined by '\n'.
    QString SelectedText() const;
    // The whole text as shown, lines joined by '\n' (toPlainText would turn
    // no-break spaces into blanks).
    QString PlainText() const;
    // The same for the characters from..to (positions of the document).
    QString PlainText(int from, int to) const;
    // The same as UTF-8.
    std::string Text() const;

    // Replaces the whole text. The gutter takes the width of the new line count
    // while the view is empty: a later change of its width would lay out every line
    // of the new text again.
    void SetText(const QString& text, int lineCount);

    int GutterWidth() const;
    void PaintGutter(QPaintEvent* event);

signals:
    // The right mouse button was pressed: the page opens its popup menu.
    void rightButtonPressed();
    // A key of the find family was released.
    void findKey(ViewKeyAction action);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    QMimeData* createMimeDataFromSelection() const override;

private:
    void UpdateGutterWidth();
    void UpdateGutter(const QRect& rect, int dy);

    QWidget* gutter_;
    int gutterWidth_ = -1;   // as the viewport's margin has it
    int reservedLines_ = 0;  // the gutter is as wide as for this many lines
};
