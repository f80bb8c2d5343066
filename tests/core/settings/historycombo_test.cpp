/*
 * Drives THistCombo, the Qt widget that implements HistoryBox, inside a real QApplication. The
 * tests cover pending tracking while typing, loading, the commit on losing focus and where the
 * focus ends up, width hints with long entries, the absence of inline completion, and the Wr_YN
 * toggle writes. Windows are shown and made active so that focus changes produce real events, and
 * processEvents lets the box's focus handling run before anything is checked.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest/QTest>

#include "core/settings/HistoryCombo.h"
#include "core/settings/Settings.h"
#include "core/state/AppState.h"
#include "support/QtApp.h"
#include "support/TempDir.h"

namespace {

struct ComboFixture : ::testing::Test {
    // A QApplication must exist before any widget is made; it is made once for the whole suite.
    static void SetUpTestSuite() { EnsureQApplication(); }
    TempDir dir;
    AppState state;
    void SetUp() override {
        state.InstanceIniPath = dir.File("Lorvane.ini");
        state.StartupDone = true;
    }
};

}  // namespace

// The box is made with new so it can be deleted in the middle of the test; its destructor must
// clear PendingCombo so the state holds no dangling pointer.
TEST_F(ComboFixture, TypingMakesBoxPendingAndDestructionForgetsIt) {
    auto* box = new THistCombo(state, QStringLiteral("SrhTxt_P1T1"));
    box->setEditText(QStringLiteral("abc"));
    EXPECT_EQ(state.PendingCombo, static_cast<HistoryBox*>(box));
    delete box;
    EXPECT_EQ(state.PendingCombo, nullptr);
}

// Filling the box from the file sets its text but must not count as typing; IND=2 selects SCOTT.
TEST_F(ComboFixture, LoadingDoesNotMakeBoxPending) {
    dir.Write("Lorvane.ini", "[GR_SchL_P1]\n101=>HR\n102=>SCOTT\nCNT=2\nIND=2\n");
    THistCombo box(state, QStringLiteral("SchL_P1"));
    GtLstCmBox(state.InstanceIniPath, box);
    EXPECT_EQ(box.count(), 2);
    EXPECT_EQ(box.currentText(), QStringLiteral("SCOTT"));
    EXPECT_EQ(state.PendingCombo, nullptr);
}

// Leaving the box commits it; a click, Tab or Shift+Tab leaves the focus where it put
// it, any other leave hands it to ButtonF.
TEST_F(ComboFixture, LeavingCommitsAndADeliberateMoveKeepsTheFocus) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* box = new THistCombo(state, QStringLiteral("SrhTxt_P1T1"));
    auto* other = new QPushButton(QStringLiteral("other"));
    auto* buttonF = new QToolButton;
    buttonF->setFocusPolicy(Qt::StrongFocus);
    layout->addWidget(box);
    layout->addWidget(other);
    layout->addWidget(buttonF);
    // FocusButtonF moves the focus with OtherFocusReason, the same reason as the last row, so that
    // row checks that focus ends on buttonF.
    state.FocusButtonF = [buttonF] { buttonF->setFocus(Qt::OtherFocusReason); };
    window.show();
    QApplication::setActiveWindow(&window);
    const struct {
        const char* name;
        Qt::FocusReason leaveBy;
        bool focusStays;
    } rows[] = {
        {"click", Qt::MouseFocusReason, true},
        {"Tab", Qt::TabFocusReason, true},
        {"Shift+Tab", Qt::BacktabFocusReason, true},
        {"moved by the program", Qt::OtherFocusReason, false},
    };
    // Each row refocuses the box, types the row's name and leaves by the row's reason; the newest
    // commit goes to 101. The flag must be "Y" again after every row, so a skipped move never
    // carries into the next leave.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        box->setFocus(Qt::OtherFocusReason);
        box->setEditText(QString::fromLatin1(row.name));
        other->setFocus(row.leaveBy);
        QApplication::processEvents();
        EXPECT_EQ(GetValoareIni(state.InstanceIniPath, "GR_SrhTxt_P1T1", "101"), std::string(">") + row.name);
        EXPECT_EQ(QApplication::focusWidget(), row.focusStays ? static_cast<QWidget*>(other) : buttonF);
        EXPECT_EQ(state.FocusJumpFlag, "Y");
    }
}

// However long the entries of its history, a box asks for no more width than an empty
// one: its width is the layout's to give.
TEST_F(ComboFixture, LongEntriesDoNotWidenTheBox) {
    // A 5000-character entry, measured against a box of the same kind that has no history.
    const std::string longText(5000, 'w');
    THistCombo empty(state, QStringLiteral("SrhTxt_P1T2"));
    const struct {
        const char* name;
        bool loadedBeforeShown;
    } rows[] = {{"loaded before the box is shown", true}, {"committed while it is shown", false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        dir.Write("Lorvane.ini", "[GR_SrhTxt_P1T1]\n101=>" + longText + "\nCNT=1\nIND=1\n");
        // A fresh window for each row; the box is a child through the layout and is freed with the
        // window.
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* box = new THistCombo(state, QStringLiteral("SrhTxt_P1T1"));
        layout->addWidget(box);
        if (row.loadedBeforeShown)
            GtLstCmBox(state.InstanceIniPath, *box);
        window.show();
        QApplication::processEvents();
        if (!row.loadedBeforeShown) {
            // The extra "x" makes this text differ from the stored entry, so the commit adds a
            // second long entry rather than moving the first.
            box->setEditText(QString::fromStdString(longText + "x"));
            SvLstCmBox(state, box);
            QApplication::processEvents();
        }
        ASSERT_GE(box->count(), 1);
        EXPECT_EQ(box->minimumSizeHint().width(), empty.minimumSizeHint().width());
        EXPECT_EQ(box->sizeHint().width(), empty.sizeHint().width());
        // 400 is a bound on the window's minimum width, which stays small only if the box's own
        // hints stay as small as an empty box's.
        EXPECT_LT(window.minimumSizeHint().width(), 400);
    }
}

// What is typed is what the box holds afterwards: no inline completion from the
// history, and leaving the box keeps the typed case even when an entry differs
// from it only in case.
TEST_F(ComboFixture, TypedTextStaysAsTypedWhenLeavingTheBox) {
    struct Row {
        const char* name;
        const char* history;
        const char* typed;
        Qt::FocusReason leaveBy;
    };
    const Row rows[] = {
        {"other case, leaving by click", "EMPLOYEES", "employees", Qt::MouseFocusReason},
        {"other case, leaving by Tab", "EMPLOYEES", "employees", Qt::TabFocusReason},
        {"prefix of an entry", "employee_id", "emp", Qt::MouseFocusReason},
        {"prefix in other case", "EMPLOYEE_ID", "emp", Qt::TabFocusReason},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        dir.Write("Lorvane.ini", std::string("[GR_SrhTxt_P1T1]\n101=>") + row.history + "\nCNT=1\nIND=1\n");
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* box = new THistCombo(state, QStringLiteral("SrhTxt_P1T1"));
        auto* other = new QPushButton(QStringLiteral("Search"));
        layout->addWidget(box);
        layout->addWidget(other);
        state.FocusButtonF = [other] { other->setFocus(Qt::OtherFocusReason); };
        GtLstCmBox(state.InstanceIniPath, *box);
        window.show();
        QApplication::setActiveWindow(&window);
        box->setFocus(Qt::OtherFocusReason);
        // Selecting all lets the typed keys replace the loaded history entry rather than append to
        // it.
        box->lineEdit()->selectAll();
        // The rows cover a case-only difference and a prefix, each left by a click or by Tab.
        QTest::keyClicks(box->lineEdit(), QString::fromLatin1(row.typed));
        EXPECT_EQ(box->currentText().toStdString(), row.typed);  // nothing completed inline
        other->setFocus(row.leaveBy);
        QApplication::processEvents();
        EXPECT_EQ(box->currentText().toStdString(), row.typed);
        EXPECT_EQ(box->Text(), row.typed);
        // The lambda points at a button that dies with this row's window, so it must not outlive
        // the loop body.
        state.FocusButtonF = nullptr;
    }
}

// The commit does nothing before startup, but the flag set by the click must still end as "Y".
TEST_F(ComboFixture, ClickBeforeStartupLeavesNoFocusJumpFlagBehind) {
    state.StartupDone = false;
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* box = new THistCombo(state, QStringLiteral("SrhTxt_P1T1"));
    auto* other = new QPushButton(QStringLiteral("other"));
    layout->addWidget(box);
    layout->addWidget(other);
    window.show();
    QApplication::setActiveWindow(&window);
    box->setFocus(Qt::OtherFocusReason);
    other->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(state.FocusJumpFlag, "Y");
}

// Wr_YN writes the button's state as Y or N under SETUP with its object name as key and returns
// that state. Wr_YN3 with true flips a down button up; with false it forces the button down; each
// returns the new state.
TEST_F(ComboFixture, ToggleWriteThrough) {
    QToolButton button;
    button.setObjectName(QStringLiteral("Whole_P1T1"));
    button.setCheckable(true);
    button.setChecked(true);
    EXPECT_TRUE(Wr_YN(state.InstanceIniPath, &button));
    EXPECT_EQ(GetValoareIni(state.InstanceIniPath, "SETUP", "Whole_P1T1"), "Y");
    EXPECT_FALSE(Wr_YN3(state.InstanceIniPath, &button, true));  // flip a down button up
    EXPECT_FALSE(button.isChecked());
    EXPECT_EQ(GetValoareIni(state.InstanceIniPath, "SETUP", "Whole_P1T1"), "N");
    EXPECT_TRUE(Wr_YN3(state.InstanceIniPath, &button, false));  // force down
    EXPECT_EQ(GetValoareIni(state.InstanceIniPath, "SETUP", "Whole_P1T1"), "Y");
}
