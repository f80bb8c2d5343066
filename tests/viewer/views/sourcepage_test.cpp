/*
 * Drives a source page placed in a shown window through its find bar, keys, popup menu and
 * long-line display, and checks what its view selects, copies and marks, what reaches the status
 * panel and the settings file, and where the keyboard focus goes. Each test starts from
 * PageFixture: the page and a plain button in one active window, the view holding kSource, and the
 * state pointing at a settings file in a temporary folder and at recording status panels. A find
 * uses the find box text together with the case, whole-word and from-beginning toggles. Typing
 * makes the box the state's pending box, and leaving it, pressing Enter or clicking a toggle
 * commits the text to the settings file. A third page can be given the first as its target and
 * then searches the first page's view.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest/QTest>

#include "core/settings/Settings.h"
#include "core/state/AppState.h"
#include "support/QtApp.h"
#include "support/RecordingPanels.h"
#include "support/TempDir.h"
#include "viewer/views/SourcePage.h"
#include "viewer/views/SynGR001Adapter.h"
#include "viewer/views/TSynMemo.h"

namespace {

// Block 3 holds v_total twice, 11 units apart, and block 4 holds V_TOTAL2, which matches v_total
// only while case and whole word are off; the tests find positions with indexOf on this same
// string.
const QString kSource = QStringLiteral(
    "create or replace package body p is\n"
    "  procedure run is\n"
    "  begin\n"
    "    v_total := v_total + 1;\n"
    "    V_TOTAL2 := v_total;\n"
    "  end;\n"
    "end p;");

struct PageFixture : ::testing::Test {
    static void SetUpTestSuite() { EnsureQApplication(); }
    TempDir dir;
    AppState state;
    RecordingPanels panels;
    // The plain button beside the page is where focus goes in the focus tests, and it is the last
    // stop of the tab chain.
    QWidget window;
    TSourcePage* page = nullptr;
    QPushButton* other = nullptr;

    void SetUp() override {
        // Committed find texts are written to this settings file in the temporary folder, and the
        // tests read them back with GetValoareIni.
        state.InstanceIniPath = dir.File("Lorvane.ini");
        state.StartupDone = true;
        // Status texts go to the recording panels; panels.last[5] holds the text and colour last
        // set on panel 5, where find reports.
        state.StatusBar = &panels;
        auto* layout = new QVBoxLayout(&window);
        page = new TSourcePage(state, SourcePageNames::Page1());
        other = new QPushButton(QStringLiteral("other"));
        layout->addWidget(page);
        layout->addWidget(other);
        window.resize(800, 600);
        window.show();
        // Without an active window Qt gives no widget the keyboard focus, and the focus and key
        // checks would see none.
        QApplication::setActiveWindow(&window);
        page->View()->setPlainText(kSource);
        QApplication::processEvents();
    }

    TSynMemo* View() { return page->View(); }
    QString Selected() { return View()->textCursor().selectedText(); }
    int Caret() { return View()->textCursor().position(); }
    void SetFind(const QString& text) { page->FindBox()->setEditText(text); }
    void Select(int from, int to) {
        QTextCursor c = View()->textCursor();
        c.setPosition(from);
        c.setPosition(to, QTextCursor::KeepAnchor);
        View()->setTextCursor(c);
    }
};

}  // namespace

TEST_F(PageFixture, ControlsCarryTheirNamesAndTexts) {
    EXPECT_EQ(page->objectName(), QStringLiteral("TabSh3_01"));
    EXPECT_EQ(page->FindBox()->objectName(), QStringLiteral("cbSearchText_1"));
    EXPECT_EQ(page->NextButton()->objectName(), QStringLiteral("tbtnSearchReplace_1"));
    EXPECT_EQ(page->NextButton()->text(), QStringLiteral("Next"));
    EXPECT_EQ(page->PreviousButton()->text(), QStringLiteral("Previous"));
    EXPECT_EQ(page->FromBeginningButton()->objectName(), QStringLiteral("CautLaInceput"));
    EXPECT_EQ(page->CaseButton()->toolTip(), QStringLiteral("If checked then searching  With Case Sensitivity "));
    EXPECT_TRUE(page->FromBeginningButton()->isCheckable());
    EXPECT_EQ(View()->objectName(), QStringLiteral("SynMemo1"));
    EXPECT_EQ(page->Highlighter()->objectName(), QStringLiteral("SynGR001Syn1"));
    EXPECT_EQ(page->Syn().SQLDialect(), TSQLDialect::sqlOracle);

    EXPECT_TRUE(View()->isReadOnly());
    EXPECT_TRUE(View()->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
    // The view offers no context menu of its own; the page's popup opens on a right press instead,
    // as PopupMenuItems shows.
    EXPECT_EQ(View()->contextMenuPolicy(), Qt::NoContextMenu);
    EXPECT_EQ(View()->font().pixelSize(), 13);
    EXPECT_EQ(View()->palette().color(QPalette::Base), QColor(0xFA, 0xF5, 0xC8));
    EXPECT_GT(View()->GutterWidth(), 0);

    // The third page has no popup menu, and its Next button carries a different object name from
    // the first page's.
    TSourcePage third(state, SourcePageNames::Page3());
    EXPECT_EQ(third.PopupMenu(), nullptr);
    EXPECT_EQ(third.NextButton()->objectName(), QStringLiteral("RzBitBtn5"));
}

TEST_F(PageFixture, PopupMenuItems) {
    QMenu* menu = page->PopupMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->objectName(), QStringLiteral("RxPopupMenu1"));
    EXPECT_EQ(menu->property("menuStyle").toString(), QStringLiteral("msBtnLowered"));
    struct Item {
        const char* name;
        const char* caption;
        QKeySequence shortcut;
    } items[] = {
        {"CopySelectedSourcetoClipboard1", "Copy Selected Source to Clipboard", QKeySequence(Qt::CTRL | Qt::Key_C)},
        {"CopySelectedSourcetoClipboard2", "Copy to Clipboard", {}},
        {"SelectAll1", "Select All", QKeySequence(Qt::CTRL | Qt::Key_A)},
        {nullptr, nullptr, {}},
        {"Find1", "Find", QKeySequence(Qt::CTRL | Qt::Key_F)},
        {"FindfromBeginning1", "Find from Beginning", QKeySequence(Qt::CTRL | Qt::Key_F3)},
        {"FindNext1", "Find Next", QKeySequence(Qt::Key_F3)},
        {"FindPrevious1", "Find Previous", QKeySequence(Qt::SHIFT | Qt::Key_F3)},
        {nullptr, nullptr, {}},
        {"FindSelectedfrombeginning1", "Find Selected Text from Beginning", {}},
        {"FindNextSelectedText1", "Find Next Selected Text", {}},
        {"FindPreviousSelection1", "Find Previous Selected Text", {}},
        {nullptr, nullptr, {}},
        {"CopyObjectNameToClipboard1", "Copy Object Name To Clipboard", {}},
    };
    const auto actions = menu->actions();
    // Eleven items and three separators, in the order of items.
    ASSERT_EQ(actions.size(), 14);
    for (int i = 0; i < 14; ++i) {
        SCOPED_TRACE(i);
        if (!items[i].name) {
            EXPECT_TRUE(actions[i]->isSeparator());
            continue;
        }
        EXPECT_EQ(actions[i]->objectName(), QString::fromUtf8(items[i].name));
        EXPECT_EQ(actions[i]->text(), QString::fromUtf8(items[i].caption));
        EXPECT_EQ(actions[i]->shortcut(), items[i].shortcut);
    }

    TSourcePage second(state, SourcePageNames::Page2());
    EXPECT_EQ(second.PopupMenu()->property("menuStyle").toString(), QStringLiteral("msBtnRaised"));
    // MenuAction counts items and skips separators: index 1 is the second item and index 9 the
    // tenth, the previous-selected-text item.
    EXPECT_EQ(second.MenuAction(1)->objectName(), QStringLiteral("CopytoClipboard1"));
    EXPECT_EQ(second.MenuAction(9)->objectName(), QStringLiteral("FindPreviousSelectedText1"));

    // A right press opens it; other buttons do not.
    QTest::mousePress(View()->viewport(), Qt::LeftButton, {}, QPoint(20, 5));
    QTest::mouseRelease(View()->viewport(), Qt::LeftButton, {}, QPoint(20, 5));
    EXPECT_FALSE(menu->isVisible());
    QTest::mousePress(View()->viewport(), Qt::RightButton, {}, QPoint(20, 5));
    EXPECT_TRUE(menu->isVisible());
    menu->hide();
    // Let go of the button: a button still held would turn the next F3 into nothing.
    QTest::mouseRelease(View()->viewport(), Qt::RightButton, {}, QPoint(20, 5));
}

TEST_F(PageFixture, FindForwardBackwardAndFailure) {
    SetFind(QStringLiteral("v_total"));
    page->FindInMemo(false);
    EXPECT_EQ(Selected(), QStringLiteral("v_total"));
    const int first = View()->textCursor().selectionStart();
    page->FindInMemo(false);
    EXPECT_EQ(View()->textCursor().selectionStart(), first + 11);  // "v_total := " later
    page->FindInMemo(false);
    EXPECT_EQ(Selected(), QStringLiteral("V_TOTAL"));  // inside V_TOTAL2: case and word off

    page->WholeWordButton()->setChecked(true);
    // With whole word on, V_TOTAL2 is passed over, and the next hit is the v_total at the end of
    // that same line.
    page->FindInMemo(false);
    EXPECT_EQ(Selected(), QStringLiteral("v_total"));
    const int last = View()->textCursor().selectionStart();
    // A successful find leaves panel 5 with an empty text; the colour value is the same one the
    // failure sets.
    EXPECT_EQ(panels.last[5], std::make_pair(std::string(), 0x0000FFu));

    // Nothing after the last: beep, red text, selection collapsed to its end.
    page->FindInMemo(false);
    EXPECT_EQ(panels.last[5], std::make_pair(std::string("Text not found"), 0x0000FFu));
    EXPECT_TRUE(Selected().isEmpty());
    // The caret ends where the last hit ended, seven units after its start for the seven letters
    // of v_total.
    EXPECT_EQ(Caret(), last + 7);

    // Previous starts from there.
    page->PreviousClick();
    EXPECT_EQ(View()->textCursor().selectionStart(), last);
    EXPECT_EQ(panels.last[5].first, "");
    // Whole word is still on, so two steps back go from the last hit through the second to the
    // first, skipping V_TOTAL2.
    page->PreviousClick();
    page->PreviousClick();
    EXPECT_EQ(View()->textCursor().selectionStart(), first);
    page->PreviousClick();  // nothing before: collapse to the start
    EXPECT_EQ(Caret(), first);
    EXPECT_EQ(panels.last[5].first, "Text not found");

    // Case on: V_TOTAL2 no longer matches v_total.
    page->WholeWordButton()->setChecked(false);
    page->CaseButton()->setChecked(true);
    SetFind(QStringLiteral("V_TOTAL"));
    // From beginning makes this one search start at the top, and the page then switches it off, as
    // the next checks show.
    page->FromBeginningButton()->setChecked(true);
    page->NextClick();
    EXPECT_EQ(Selected(), QStringLiteral("V_TOTAL"));
    EXPECT_FALSE(page->FromBeginningButton()->isChecked());
    EXPECT_TRUE(page->PreviousButton()->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), View());
}

TEST_F(PageFixture, FindBoxChangeMarksTheTrimmedWord) {
    SetFind(QStringLiteral(" v_total  "));
    // The find box text is trimmed before it becomes the one word the highlighter marks.
    EXPECT_EQ(page->Syn().SuplInd05().Items(), std::vector<std::string>{"v_total"});
    EXPECT_EQ(page->Syn().Attribute(18)->Background(), 0x004080FFu);
    // The saved find text keeps the blanks as typed.
    EXPECT_EQ(page->SavedFindText(), QStringLiteral(" v_total  "));
    EXPECT_EQ(state.PendingCombo, static_cast<HistoryBox*>(page->FindBox()));
    // The marks reach the block's layout only after the pending rehighlight has run.
    page->Highlighter()->FlushRehighlight();
    const QTextBlock line = View()->document()->findBlockByNumber(3);
    bool marked = false;
    for (const auto& r : line.layout()->formats())
        marked = marked || (r.start == 4 && r.length == 7 && r.format.background().color() == QColor(0xFF, 0x80, 0x40));
    EXPECT_TRUE(marked);

    // The blanks are searched too.
    page->FromBeginningButton()->setChecked(true);
    // The box holds v_total followed by two blanks, while every v_total in kSource is followed by
    // at most one blank before :=, +, ; or 2, so nothing is found.
    page->FindInMemo(false);
    EXPECT_EQ(panels.last[5].first, "Text not found");

    // Showing the page again puts its own text and marks back.
    SetFind(QStringLiteral("other"));
    page->Syn().SuplInd05().Clear();
    state.PendingCombo = nullptr;
    // SetFind already made "other" the saved text; the cleared marks and the pending box are
    // rebuilt from that saved text when the page is shown.
    page->PageShown();
    EXPECT_EQ(page->FindBox()->currentText(), QStringLiteral("other"));
    EXPECT_EQ(page->Syn().SuplInd05().Items(), std::vector<std::string>{"other"});
    EXPECT_EQ(state.PendingCombo, static_cast<HistoryBox*>(page->FindBox()));
}

TEST_F(PageFixture, KeysInTheView) {
    SetFind(QStringLiteral("v_total"));
    View()->setFocus();
    // A key release alone is enough for the page to act on F3.
    QTest::keyRelease(View(), Qt::Key_F3);
    EXPECT_EQ(Selected(), QStringLiteral("v_total"));
    const int first = View()->textCursor().selectionStart();
    QTest::keyRelease(View(), Qt::Key_F3);
    EXPECT_GT(View()->textCursor().selectionStart(), first);
    // Shift+Ctrl+F3 searches backwards, going from the second hit back to the first.
    QTest::keyRelease(View(), Qt::Key_F3, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(View()->textCursor().selectionStart(), first);
    QTest::keyRelease(View(), Qt::Key_F3);
    QTest::keyRelease(View(), Qt::Key_F3, Qt::ControlModifier);  // from the beginning again
    EXPECT_EQ(View()->textCursor().selectionStart(), first);
    EXPECT_FALSE(page->FromBeginningButton()->isChecked());
    const int before = Caret();
    QTest::keyRelease(View(), Qt::Key_F3, Qt::AltModifier);  // swallowed
    EXPECT_EQ(Caret(), before);

    // Ctrl+F prepares a new search: the box is emptied, from beginning is checked, the marked word
    // becomes a single empty item and the box takes the focus.
    QTest::keyRelease(View(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(page->FindBox()->currentText().isEmpty());
    EXPECT_TRUE(page->FromBeginningButton()->isChecked());
    EXPECT_EQ(page->Syn().SuplInd05().Items(), std::vector<std::string>{""});
    EXPECT_TRUE(page->FindBox()->hasFocus());

    // A new text and Next find the first occurrence from the start.
    page->FindBox()->setEditText(QStringLiteral("end"));
    // Because Ctrl+F checked from beginning, Next finds the first "end" of kSource rather than one
    // after the caret.
    page->NextClick();
    EXPECT_EQ(View()->textCursor().selectionStart(), kSource.indexOf(QStringLiteral("end")));
}

TEST_F(PageFixture, LeavingTheFindBox) {
    auto& box = *page->FindBox();
    // Tab: committed, the view takes the focus.
    box.setFocus(Qt::OtherFocusReason);
    box.setEditText(QStringLiteral("first"));
    other->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    // Key 101 of GR_cbSearchText_1 holds the text committed last.
    EXPECT_EQ(GetValoareIni(state.InstanceIniPath, "GR_cbSearchText_1", "101"), ">first");
    EXPECT_EQ(QApplication::focusWidget(), View());

    // A click elsewhere: committed, the focus stays where the click put it.
    box.setFocus(Qt::OtherFocusReason);
    box.setEditText(QStringLiteral("second"));
    other->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(GetValoareIni(state.InstanceIniPath, "GR_cbSearchText_1", "101"), ">second");
    EXPECT_EQ(QApplication::focusWidget(), other);

    // Enter: committed, the view takes the focus.
    box.setFocus(Qt::OtherFocusReason);
    box.setEditText(QStringLiteral("third"));
    QTest::keyClick(box.lineEdit(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(GetValoareIni(state.InstanceIniPath, "GR_cbSearchText_1", "101"), ">third");
    // Committing third moved second down to key 102, so the keys form a history with the newest at
    // 101.
    EXPECT_EQ(GetValoareIni(state.InstanceIniPath, "GR_cbSearchText_1", "102"), ">second");
    EXPECT_EQ(QApplication::focusWidget(), View());
    // Enter also clears the pending box as it commits.
    EXPECT_EQ(state.PendingCombo, nullptr);

    // Enter sent to the box itself, as the keyboard does while it has the focus.
    box.setFocus(Qt::OtherFocusReason);
    box.setEditText(QStringLiteral("fourth"));
    // No turn of the event loop is run here, so the key itself must commit the text and move the
    // focus.
    QTest::keyClick(&box, Qt::Key_Enter);
    EXPECT_EQ(GetValoareIni(state.InstanceIniPath, "GR_cbSearchText_1", "101"), ">fourth");
    EXPECT_EQ(QApplication::focusWidget(), View());

    // Shift+Tab: committed, the focus goes back where Shift+Tab leads.
    box.setFocus(Qt::OtherFocusReason);
    box.setEditText(QStringLiteral("back"));
    // Shift+Tab commits too, but the focus stays where the backward move put it instead of going
    // to the view.
    other->setFocus(Qt::BacktabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(GetValoareIni(state.InstanceIniPath, "GR_cbSearchText_1", "101"), ">back");
    EXPECT_EQ(QApplication::focusWidget(), other);
}

// Tab from the find box goes through the view and then the find bar's buttons, each
// once, and on out of the page; Shift+Tab goes the same way back.
TEST_F(PageFixture, TabGoesThroughTheViewAndTheFindBar) {
    page->FindBox()->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    std::vector<QWidget*> expected = {page->FindBox(), View()};
    for (QAbstractButton* b : {page->NextButton(), page->PreviousButton(), page->FromBeginningButton(),
                               page->WholeWordButton(), page->CaseButton()})
        expected.push_back(b);
    expected.push_back(other);
    // Each Tab press moves from expected[i-1] to expected[i], starting from the find box.
    for (std::size_t i = 1; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), expected[i]);
    }
    // i-- > 0 tests the last index but then visits size-2 down to 0: from other, each Shift+Tab
    // lands one widget back, ending on the find box.
    for (std::size_t i = expected.size() - 1; i-- > 0;) {
        SCOPED_TRACE(i);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        EXPECT_EQ(QApplication::focusWidget(), expected[i]);
    }
}

TEST_F(PageFixture, TogglesCommitThePendingBox) {
    page->FindBox()->setEditText(QStringLiteral("typed"));
    EXPECT_EQ(state.PendingCombo, static_cast<HistoryBox*>(page->FindBox()));
    // A click on a toggle commits the pending text, clears PendingCombo and gives the focus to the
    // view.
    QTest::mouseClick(static_cast<QToolButton*>(page->WholeWordButton()), Qt::LeftButton);
    EXPECT_TRUE(page->WholeWordButton()->isChecked());
    EXPECT_EQ(GetValoareIni(state.InstanceIniPath, "GR_cbSearchText_1", "101"), ">typed");
    EXPECT_EQ(state.PendingCombo, nullptr);
    EXPECT_EQ(QApplication::focusWidget(), View());
}

TEST_F(PageFixture, MenuActions) {
    QClipboard* clip = QApplication::clipboard();
    // Copy of a selection over several lines gives plain newlines.
    const int from = kSource.indexOf(QStringLiteral("begin"));
    const int to = kSource.indexOf(QStringLiteral("v_total"));
    // Selects from begin on block 2 to the end of the first v_total on block 3, a range across a
    // line break.
    Select(from, to + 7);
    page->MenuAction(0)->trigger();
    EXPECT_EQ(clip->text(), QStringLiteral("begin\n    v_total"));
    // The cursor's own selected text uses U+2029 for line breaks; the copy must give plain
    // newlines instead.
    EXPECT_FALSE(clip->text().contains(QChar::ParagraphSeparator));
    // The view's own copy key does the same.
    View()->copy();
    EXPECT_EQ(clip->text(), QStringLiteral("begin\n    v_total"));

    // Item 1 copies the whole text, whatever is selected.
    page->MenuAction(1)->trigger();
    EXPECT_EQ(clip->text(), kSource);
    Select(0, 0);
    page->MenuAction(0)->trigger();
    EXPECT_EQ(clip->text(), QString());

    page->MenuAction(2)->trigger();
    // Select All covers kSource: each newline stays one unit in the selected text, so the two
    // sizes agree.
    EXPECT_EQ(View()->textCursor().selectedText().size(), kSource.size());

    // The object name comes from a callback given to the page; item 10 copies what it returns.
    page->SetObjectNameSource([] { return std::string("HR.P"); });
    page->MenuAction(10)->trigger();
    EXPECT_EQ(clip->text(), QStringLiteral("HR.P"));

    // Find Next Selected Text: the selection becomes the committed find text.
    Select(to, to + 7);
    page->MenuAction(8)->trigger();
    EXPECT_EQ(page->FindBox()->currentText(), QStringLiteral("v_total"));
    EXPECT_EQ(GetValoareIni(state.InstanceIniPath, "GR_cbSearchText_1", "101"), ">v_total");
    // The selection at to is the first v_total; the next hit is 11 units on, the one after
    // "v_total := ".
    EXPECT_EQ(View()->textCursor().selectionStart(), to + 11);

    // Find Previous Selected Text goes back.
    page->MenuAction(9)->trigger();
    EXPECT_EQ(View()->textCursor().selectionStart(), to);

    // Find Selected Text from Beginning.
    Select(kSource.lastIndexOf(QStringLiteral("end")), kSource.lastIndexOf(QStringLiteral("end")) + 3);
    // The last "end" is selected, yet the search starts from the top and stops at the first "end"
    // of kSource.
    page->MenuAction(7)->trigger();
    EXPECT_EQ(View()->textCursor().selectionStart(), kSource.indexOf(QStringLiteral("end")));
    EXPECT_FALSE(page->FromBeginningButton()->isChecked());

    // Find: the box is emptied for a new text.
    page->MenuAction(3)->trigger();
    EXPECT_TRUE(page->FindBox()->currentText().isEmpty());
    EXPECT_TRUE(page->FromBeginningButton()->isChecked());
}

TEST_F(PageFixture, ThirdPageWorksOnTheFirst) {
    TSourcePage third(state, SourcePageNames::Page3());
    // With the first page as its target, the third page's buttons and keys search the first page's
    // view using the first page's find box.
    third.SetTarget(page);
    SetFind(QStringLiteral("begin"));
    third.NextButton()->click();
    EXPECT_EQ(Selected(), QStringLiteral("begin"));

    third.View()->setPlainText(QStringLiteral("begin begin"));
    // F released in the third page's view empties the first page's find box and leaves nothing
    // selected in the third page's own view.
    QTest::keyRelease(third.View(), Qt::Key_F);
    EXPECT_TRUE(page->FindBox()->currentText().isEmpty());
    EXPECT_TRUE(third.View()->textCursor().selectedText().isEmpty());

    // Its own find box marks its own view.
    third.FindBox()->setEditText(QStringLiteral("zz"));
    EXPECT_EQ(third.Syn().SuplInd05().Items(), std::vector<std::string>{"zz"});
    // The first page's marks stay the single empty item left by the F key.
    EXPECT_EQ(page->Syn().SuplInd05().Items(), std::vector<std::string>{""});
    EXPECT_EQ(third.SavedFindText(), QString());
}

// A character outside the Basic Multilingual Plane is two UTF-16 units in the view
// and four bytes in the searched text: the positions on both sides of it must agree.
TEST_F(PageFixture, FindNextAfterAnEmoji) {
    View()->setPlainText(QStringLiteral("s := '\U0001F600'; s := s;"));
    SetFind(QStringLiteral("s"));
    page->FromBeginningButton()->setChecked(true);
    page->NextClick();
    EXPECT_EQ(View()->textCursor().selectionStart(), 0);
    page->FindInMemo(false);
    // The emoji takes UTF-16 units 6 and 7, so the second s is at 11 and the third at 16; in UTF-8
    // the emoji is four bytes, and a byte offset would put the second s at 13.
    EXPECT_EQ(View()->textCursor().selectionStart(), 11);
    EXPECT_EQ(Selected(), QStringLiteral("s"));
    page->FindInMemo(false);
    EXPECT_EQ(View()->textCursor().selectionStart(), 16);
    page->PreviousClick();
    // Going back from 16 returns to 11, and the success clears panel 5.
    EXPECT_EQ(View()->textCursor().selectionStart(), 11);
    EXPECT_EQ(panels.last[5].first, "");
}

TEST_F(PageFixture, NoBreakSpacesStayInFindAndCopy) {
    // Sources pasted from elsewhere often carry U+00A0; find and copy see it as it is.
    const QString text = QStringLiteral("x\u00A0:= 1;\nx\u00A0:= 2;");
    View()->setPlainText(text);
    // Units 0 to 3 are x, the no-break space, : and =; the same four units start the second line
    // at 8.
    Select(0, 4);
    page->MenuAction(8)->trigger();  // Find Next Selected Text
    EXPECT_EQ(panels.last[5].first, "");
    EXPECT_EQ(View()->textCursor().selectionStart(), 8);
    EXPECT_EQ(Selected(), QStringLiteral("x\u00A0:="));

    // A plain blank does not find the no-break space.
    SetFind(QStringLiteral(" :="));
    page->FromBeginningButton()->setChecked(true);
    page->FindInMemo(false);
    // The text has no plain blank before :=, so this find fails.
    EXPECT_EQ(panels.last[5].first, "Text not found");

    page->MenuAction(1)->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), text);
}

// The find works on the text, painted or not: a hit near the end of a long source is
// found, shown and marked before the event loop has painted the lines around it.
TEST_F(PageFixture, FindReachesLinesNotYetPainted) {
    QStringList lines;
    for (int i = 0; i < 20000; ++i)
        lines << (i == 19990 ? QStringLiteral("  v_marker := 1;") : QStringLiteral("  x := x + 1;"));
    // 20,000 lines, with the only v_marker on block 19990.
    View()->setPlainText(lines.join(QLatin1Char('\n')));
    SetFind(QStringLiteral("v_marker"));
    page->FromBeginningButton()->setChecked(true);
    page->NextClick();
    EXPECT_EQ(Selected(), QStringLiteral("v_marker"));
    // The hit is selected in the far block at once, without the event loop running.
    EXPECT_EQ(View()->textCursor().blockNumber(), 19990);
    page->Highlighter()->FlushRehighlight();
    View()->viewport()->repaint();
    bool marked = false;
    for (const auto& r : View()->document()->findBlockByNumber(19990).layout()->formats())
        marked = marked || (r.start == 2 && r.length == 8 && r.format.background().color() == QColor(0xFF, 0x80, 0x40));
    EXPECT_TRUE(marked);
    // Block 5000 lies between the top and the hit, and it has not been painted.
    EXPECT_FALSE(page->Highlighter()->IsPainted(5000));
}

// The part of a long line a loader hands on carries marks for what is not shown of
// it, and the notice tells where the part lies.
TEST_F(PageFixture, PartsOfLinesShowWhatIsHidden) {
    const std::string part(100, 'p');
    const QString p = QString::fromStdString(part);
    const struct {
        const char* name;
        LineParts parts;
        QString second;  // the second line as shown
        QString notice;
    } rows[] = {
        {"from further on to the end",
         {{1, 5000, 5100}},
         TSourcePage::LeadMark(5000) + p,
         QStringLiteral("Line 2 has 5100 characters: it is shown, highlighted and searched here only in part, 100 "
                        "characters from character 5001 on, around the first match of the search.")},
        {"from further on, more after",
         {{1, 5000, 6000}},
         TSourcePage::LeadMark(5000) + p + TSourcePage::CutMark(900),
         QStringLiteral("Line 2 has 6000 characters: it is shown, highlighted and searched here only in part, 100 "
                        "characters from character 5001 on, around the first match of the search.")},
        {"the beginning",
         {{1, 0, 30000}},
         p + TSourcePage::CutMark(29900),
         QStringLiteral("Line 2 has 30000 characters: it is shown, highlighted and searched here only up to the first "
                        "20000.")},
        {"two lines",
         {{0, 0, 30000}, {1, 7, 30000}},
         TSourcePage::LeadMark(7) + p + TSourcePage::CutMark(29893),
         QStringLiteral("2 lines have more than 20000 characters (the first: line 1, 30000 characters): they are "
                        "shown, highlighted and searched here only up to that width, around the first match of the "
                        "search where it lies further on.")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The second line is handed over only as the 100-character part; the page adds the lead
        // and cut marks around it.
        page->ShowLines({"x", part, "end;"}, row.parts);
        EXPECT_EQ(View()->document()->blockCount(), 3);
        EXPECT_EQ(View()->document()->findBlockByNumber(1).text(), row.second);
        EXPECT_EQ(View()->document()->findBlockByNumber(2).text(), QStringLiteral("end;"));
        EXPECT_TRUE(page->CutNotice()->isVisibleTo(page));
        EXPECT_EQ(page->CutNotice()->text(), row.notice);
    }
}

TEST_F(PageFixture, LongLinesAreShownCutWithANotice) {
    // The texts below put kMaxLineUnits at 20000: 100000 characters cut to it leave 80000 not
    // shown.
    const int limit = SynGR001Adapter::kMaxLineUnits;
    std::string longLine;
    while (longLine.size() < 100000)
        longLine += "x := 1; ";
    // An emoji is two units: the limit falls inside the last one that would fit.
    std::string emojis = "a";
    for (int i = 0; i < limit; ++i)
        emojis += "\xF0\x9F\x98\x80";
    page->ShowLines({"select 1 from dual;", longLine, "end;", emojis});

    const QTextDocument* doc = View()->document();
    EXPECT_EQ(doc->blockCount(), 4);
    EXPECT_EQ(doc->findBlockByNumber(0).text(), QStringLiteral("select 1 from dual;"));
    EXPECT_EQ(doc->findBlockByNumber(1).text(),
              QString::fromStdString(longLine.substr(0, static_cast<std::size_t>(limit))) +
                  TSourcePage::CutMark(longLine.size() - static_cast<std::size_t>(limit)));
    EXPECT_TRUE(doc->findBlockByNumber(1).text().endsWith(QStringLiteral("80000 more characters not shown >>>")));
    EXPECT_EQ(doc->findBlockByNumber(2).text(), QStringLiteral("end;"));
    const QString emojiLine = doc->findBlockByNumber(3).text();
    EXPECT_EQ(emojiLine.left(limit - 1), QString::fromStdString(emojis).left(limit - 1));
    // 'a' plus 9999 emojis fill limit - 1 = 19999 units, and the next emoji would reach 20001, so
    // the cut falls there; 20000 - 9999 = 10001 emojis are left, each counted once by the cut
    // mark.
    EXPECT_EQ(emojiLine.mid(limit - 1), TSourcePage::CutMark(static_cast<std::size_t>(limit) - 9999));

    ASSERT_TRUE(page->CutNotice()->isVisible());
    EXPECT_EQ(page->CutNotice()->text(),
              QStringLiteral("2 lines have more than 20000 characters (the first: line 2, 100000 characters): they "
                             "are shown, highlighted and searched here only up to that width."));

    // Highlighted up to the cut, the mark painted as a notice.
    page->Highlighter()->PaintAll();
    const auto ranges = doc->findBlockByNumber(1).layout()->formats();
    ASSERT_FALSE(ranges.isEmpty());
    for (const auto& r : ranges) {
        // Ranges that end within the limit belong to the code; any range reaching past it must be
        // the mark's.
        if (r.start + r.length <= limit)
            continue;
        EXPECT_EQ(r.start, limit);
        // length() counts the block's separator, hence the minus one.
        EXPECT_EQ(r.start + r.length, doc->findBlockByNumber(1).length() - 1);
        EXPECT_TRUE(r.format.fontItalic());
        EXPECT_EQ(r.format.foreground().color(), QColor(0x80, 0x80, 0x80));
    }
    EXPECT_TRUE(ranges.front().format.fontWeight() == QFont::Bold || ranges.front().start > 0);

    // One cut line is named; a text without long lines takes the notice away.
    page->ShowLines({longLine});
    // With one cut line, the notice names that line and its length.
    EXPECT_EQ(page->CutNotice()->text(), QStringLiteral("Line 1 has 100000 characters: it is shown, highlighted and "
                                                        "searched here only up to the first 20000."));
    page->ShowLines({"short", "lines"});
    // Short lines hide the notice, and PlainText gives the lines joined by plain newlines.
    EXPECT_FALSE(page->CutNotice()->isVisible());
    EXPECT_EQ(View()->PlainText(), QStringLiteral("short\nlines"));
}
