// Tested by tests/viewer/views/sourcepage_test.cpp
#pragma once

#include <QWidget>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "core/settings/HistoryCombo.h"
#include "viewer/find/FindKeys.h"
#include "viewer/views/LinePart.h"

class QAbstractButton;
class QAction;
class QLabel;
class QMenu;
class QToolButton;
class SynGR001Adapter;
class TSynGR001Syn;
class TSynMemo;
struct AppState;

// Control names of one source page.
struct SourcePageNames {
    QString page, findBox, next, previous, fromBeginning, wholeWord, caseSensitive, view, highlighter;
    QString menu;       // empty: the page has no popup menu
    QString menuStyle;  // "msBtnLowered" or "msBtnRaised"
    std::array<QString, 11> menuItems;
    bool keepsFindText = false;  // the find text is put back when the page is shown again

    static SourcePageNames Page1();  // code-search hits
    static SourcePageNames Page2();  // APEX hits
    static SourcePageNames Page3();
};

// The find box: a history box whose exit commits it and hands the focus to the view
// when the user leaves it by Tab or Enter; a click or Shift+Tab keeps the focus where
// it put it.
class TFindCombo : public THistCombo {
    Q_OBJECT
public:
    TFindCombo(AppState& state, const QString& name, QWidget* parent = nullptr);
    void SetExitTarget(QWidget* w) { exitTarget_ = w; }
    // The exit rule: commit to the history, then the view takes the focus.
    void ExitToView();

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    AppState& state_;
    QWidget* exitTarget_ = nullptr;
    bool leaving_ = false;
};

// One page of the source area: a find bar over a read-only source view with its own
// highlighter and popup menu. The main window places three of them.
class TSourcePage : public QWidget {
    Q_OBJECT
public:
    static constexpr std::uint32_t kFindMarkColor = 0x004080FF;  // orange, $00BBGGRR
    static constexpr int kFindMarkAttribute = 18;                // "SuplInd05"

    TSourcePage(AppState& state, const SourcePageNames& names, QWidget* parent = nullptr);
    ~TSourcePage() override;

    TSynMemo* View() const { return view_; }
    TFindCombo* FindBox() const { return findBox_; }
    SynGR001Adapter* Highlighter() const { return highlighter_; }
    TSynGR001Syn& Syn() const;
    QAbstractButton* NextButton() const;
    QAbstractButton* PreviousButton() const;
    QAbstractButton* FromBeginningButton() const;
    QAbstractButton* WholeWordButton() const;
    QAbstractButton* CaseButton() const;
    QMenu* PopupMenu() const { return menu_; }
    // The controls Tab stops at, in order: the find box, the view, the find bar's buttons.
    std::vector<QWidget*> TabStops() const;
    QAction* MenuAction(int index) const;

    // The page whose view and find box this page's buttons and view keys work on:
    // the page itself, or the first page for the third one.
    void SetTarget(TSourcePage* target) { target_ = target ? target : this; }

    // Where "Copy Object Name To Clipboard" takes its name from (the shown hit).
    void SetObjectNameSource(std::function<std::string()> f) { objectName_ = std::move(f); }

    // One find in this page's view with its find box and toggles.
    void FindInMemo(bool backwards);
    // The buttons, the key rule and the menu items.
    void NextClick();
    void PreviousClick();
    void ToggleClick();
    void KeyAction(ViewKeyAction action);
    void StartNewFind();
    void FindFromBeginning();
    void FindNext();
    void FindPrevious();
    void FindSelected(bool fromBeginning, bool backwards);
    void CopySelected();
    void CopyAll();
    void CopyObjectName();
    void SelectAll();
    void OpenPopupMenu();

    // The view's text: the lines joined. A line wider than the highlighter's limit
    // (SynGR001Adapter::kMaxLineUnits) is shown cut with a mark, and a notice over
    // the view says so: laying out and drawing a line of megabytes would hold the
    // window for a long time. The lines that parts names are parts of longer lines:
    // marks tell what of them is not shown, before (LeadMark) and after. Only what is
    // shown is highlighted and found by the find bar; the search reads the files and
    // sources themselves, and the file loader hands on the part of a long line around
    // its first match.
    void ShowLines(const std::vector<std::string>& lines, const LineParts& parts = {});
    QLabel* CutNotice() const { return cutNotice_; }
    // The mark that ends a cut line.
    static QString CutMark(std::size_t hiddenChars);
    // The mark that begins a line shown from further on.
    static QString LeadMark(std::size_t hiddenChars);

    // The page is shown again: its find text comes back.
    void PageShown();
    QString SavedFindText() const { return savedFindText_; }

private:
    void FindBoxChange(const QString& text);
    void SetFromBeginning(bool down);
    void Status(const std::string& text);
    void CommitFindBox();

    AppState& state_;
    SourcePageNames names_;
    TSourcePage* target_ = this;
    TSynMemo* view_ = nullptr;
    QLabel* cutNotice_ = nullptr;
    SynGR001Adapter* highlighter_ = nullptr;
    TFindCombo* findBox_ = nullptr;
    QToolButton* next_ = nullptr;
    QToolButton* previous_ = nullptr;
    QToolButton* fromBeginning_ = nullptr;
    QToolButton* wholeWord_ = nullptr;
    QToolButton* case_ = nullptr;
    QMenu* menu_ = nullptr;
    std::array<QAction*, 11> actions_{};
    QString savedFindText_;
    std::function<std::string()> objectName_;
};
