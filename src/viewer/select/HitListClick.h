// Tested by tests/viewer/select/hitlistclick_test.cpp
#pragma once

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <functional>

#include "viewer/select/HitSelect.h"
#include "viewer/select/ShownFileCache.h"

class QPoint;
class QTextEdit;
class TSourcePage;
namespace dbf {
class Table;
}

// The mouse-down handler of one result list (RichEd2_01MouseDown for the code
// list, RichEd2_02MouseDown for the APEX list): paints the clicked line, opens the
// hit in its source page and makes the first match the find text. The window
// makes one per list and hands it what belongs to the window.
class THitListClick : public QObject {
    Q_OBJECT
public:
    static constexpr std::uint32_t kSelectedLine = 0x0069CEF6;    // orange, $00BBGGRR
    static constexpr std::uint32_t kListBackground = 0x00C8F5FA;  // cream

    struct Wiring {
        int searchType = 0;                       // 0 code list, 1 APEX list
        QTextEdit* list = nullptr;                // RichEd2_01 / RichEd2_02
        TSourcePage* page = nullptr;              // TabSh3_01 / TabSh3_02
        std::function<dbf::Table*()> table;       // HDS_Sel1 / HDS_Sel2, open with its tags
        std::function<SearchTexts()> typedTexts;  // the search texts of the list's page and text 3
        std::function<bool()> wholeWord;          // Whole_P1T1 / Whole_P2T1
        std::function<bool()> caseSensitive;      // Case_P1T1 / Case_P2T1
        std::function<void()> showSourcePage;     // TabSh3_01 / TabSh3_02
        std::function<void()> showLogPage;        // TabSh3_1a
    };

    // Makes the list read-only, without wrapping, without Qt's own context menu and
    // with the lists' background, and listens to its mouse presses. The page's "Copy Object Name" takes
    // the shown hit's name.
    THitListClick(AppState& state, Wiring wiring, QObject* parent = nullptr);
    ~THitListClick() override;

    // A press at a point of the list's viewport (any button). Once the list is
    // destroyed, presses and clicks do nothing.
    void MouseDown(const QPoint& viewportPos);
    // The press fell on list line `line` (0-based block number).
    void ClickLine(int line);

    // Paints the background of one list line; the list's caret and scroll position
    // stay as they are.
    static void CLineF(QTextEdit* list, int line, std::uint32_t colour);
    // Takes the mark off a line: it shows the list's own background again, whatever
    // the list's style makes that.
    static void UnmarkLine(QTextEdit* list, int line);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowHit(int line);
    // Fills the find box; returns the byte offset where the first find starts (the
    // start of hitLine when the expression matches at or after it, else 0).
    std::size_t SetFindTexts(const std::string& shownText, int hitLine);
    // The first find of a shown hit, forward from byteOffset of the view's text.
    void FindFrom(std::size_t byteOffset);
    void Detach();

    AppState& state_;
    Wiring w_;
    // The list may be half destroyed when its viewport's last events arrive: the
    // filter compares the viewport it was given and never asks the list for it.
    QPointer<QWidget> viewport_;
    ShownFileCache files_;
};
