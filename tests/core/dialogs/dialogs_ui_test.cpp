/*
 * Exercises the option, check-list and about dialogs as widgets. Tests find controls by object
 * name and check both the instance ini and the AppState fields the dialogs update. The fixture
 * gives every test a fresh instance ini and a program ini with two check-list sections, so changes
 * can be read back with GetValoareIni. Errors go through each dialog's onError callback, which
 * Recorder turns into a list. Opening a check list goes through openCheckList, which tests replace
 * to record the requested names. Modal runs are driven by zero-delay timers acting on the active
 * modal widget.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest/QTest>

#include "core/dialogs/About.h"
#include "core/dialogs/ChkLstChAp.h"
#include "core/dialogs/ChkLstChCl.h"
#include "core/dialogs/ChkLstChNm.h"
#include "core/dialogs/ChkLstChOt.h"
#include "core/dialogs/OptMenu.h"
#include "core/dialogs/OptMenu2.h"
#include "core/settings/Settings.h"
#include "core/state/AppState.h"
#include "platform/settings/IniFile.h"
#include "support/QtApp.h"
#include "support/TempDir.h"

namespace {

struct DialogFixture : ::testing::Test {
    static void SetUpTestSuite() { EnsureQApplication(); }
    TempDir dir;
    AppState state;
    std::vector<std::string> errors;
    void SetUp() override {
        state.InstanceIniPath = dir.File("Lorvane.ini");
        state.ProgramIniPath = dir.File("Program.ini");
        // LISTA OB COL holds two list entries and a lower-case y switch, and LISTA OB APEX holds
        // two entries for the APEX list.
        dir.Write("Program.ini",
                  "[SYSTEM]\nMAXCOPIES=9\n\n\n[LISTA OB COL]\nTABLE=Y,1,TABLE\nVIEW=N,1,VIEW\nTRIGGER=y,0\n\n\n"
                  "[LISTA OB APEX]\nPage Regions=Y,1,R\nApplication=N,1,A\n");
    }
    std::string Setup(const char* key) const { return GetValoareIni(state.InstanceIniPath, "SETUP", key); }
    template <typename T>
    static T* Child(QWidget& w, const char* name) {
        T* c = w.findChild<T*>(QString::fromLatin1(name));
        if (!c)
            throw std::runtime_error(std::string("no control ") + name);
        return c;
    }
    dialogs::ErrorReport Recorder() {
        // Captures the fixture, so every reported text lands in errors for counting.
        return [this](const std::string& text) { errors.push_back(text); };
    }
    // Clicks the background of a dialog, away from every control.
    static void ClickBackground(QWidget& dialog) { QTest::mouseClick(&dialog, Qt::LeftButton, {}, QPoint(1, 1)); }
};

}  // namespace

TEST_F(DialogFixture, CodeOptionsReadTheirSettingsWithoutWriting) {
    ini::Write(state.InstanceIniPath, "SETUP", "NrRndStopN", "250");
    ini::Write(state.InstanceIniPath, "SETUP", "NrRndStopA", "12x");
    ini::Write(state.InstanceIniPath, "SETUP", "InclRecBin", "Y");
    ini::Write(state.InstanceIniPath, "SETUP", "DelSpSmbOTH", "Y");
    ini::Write(state.InstanceIniPath, "SETUP", "SortR_P1", "abc");
    ini::Write(state.InstanceIniPath, "SETUP", "SortO_P1", "2");
    ini::Write(state.InstanceIniPath, "LIST_SYS", "List", "'SYS','SYSTEM'");
    // The stored value abc is not a number, so the dialog shows button 1 and sets the state to 1,
    // replacing the 4 set here.
    state.OptSortR_P1 = 4;
    const std::string before = dir.Read("Lorvane.ini");

    TFormOptM dlg(state);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Lorvane (additional settings)"));
    // With no stored value the row field shows 400, and the unreadable 12x falls back to 100.
    EXPECT_EQ(Child<QLineEdit>(dlg, "NrMaxSrch")->text(), QStringLiteral("400"));
    EXPECT_EQ(Child<QLineEdit>(dlg, "NrMaxStopN")->text(), QStringLiteral("250"));
    EXPECT_EQ(Child<QLineEdit>(dlg, "NrMaxStopA")->text(), QStringLiteral("100"));
    EXPECT_TRUE(Child<QToolButton>(dlg, "InclRecBin")->isChecked());
    EXPECT_TRUE(state.OptInclRecBin);
    EXPECT_TRUE(Child<QToolButton>(dlg, "DelSpSmbOth")->isChecked());
    EXPECT_TRUE(state.OptDelSpSmbOTH);
    EXPECT_FALSE(Child<QToolButton>(dlg, "ExclSpBeg")->isChecked());
    EXPECT_TRUE(Child<QToolButton>(dlg, "SortR_P11")->isChecked());
    EXPECT_EQ(state.OptSortR_P1, 1);
    EXPECT_TRUE(Child<QToolButton>(dlg, "SortO_P12")->isChecked());
    EXPECT_EQ(state.OptSortO_P1, 2);
    // The stored list drops its quotes for display.
    EXPECT_EQ(Child<QPlainTextEdit>(dlg, "LstSysMem")->toPlainText(), QStringLiteral("SYS,SYSTEM"));
    // Opening the dialog only reads its settings; the ini file is unchanged.
    EXPECT_EQ(dir.Read("Lorvane.ini"), before);
}

TEST_F(DialogFixture, CodeOptionsWriteEveryChangeAtOnce) {
    TFormOptM dlg(state);
    dlg.show();
    auto* rows = Child<QLineEdit>(dlg, "NrMaxSrch");
    rows->setFocus();
    rows->selectAll();
    QTest::keyClicks(rows, QStringLiteral("2a5"));  // the letter is dropped
    EXPECT_EQ(rows->text(), QStringLiteral("25"));
    // Each keystroke saves at once and updates MaxListRows too.
    EXPECT_EQ(Setup("NrRndInLst"), "25");
    EXPECT_EQ(state.MaxListRows, 25);
    rows->selectAll();
    QTest::keyClick(rows, Qt::Key_Backspace);
    // Clearing the field saves 400 straight away, while the field itself stays empty until editing
    // finishes.
    EXPECT_EQ(Setup("NrRndInLst"), "400");
    emit rows->editingFinished();
    EXPECT_EQ(rows->text(), QStringLiteral("400"));
    EXPECT_EQ(state.MaxListRows, 400);

    state.FolderNoticePending = false;
    QTest::mouseClick(Child<QToolButton>(dlg, "FndOnlyCurDir"), Qt::LeftButton);
    EXPECT_EQ(Setup("FndOnlyCurDir"), "Y");
    EXPECT_TRUE(state.OptFndOnlyCurDir);
    // Turning on the current-folder option also sets FolderNoticePending.
    EXPECT_TRUE(state.FolderNoticePending);
    QTest::mouseClick(Child<QToolButton>(dlg, "DelStrSpace"), Qt::LeftButton);
    // Two clicks toggle the option back, saving N and clearing the state flag.
    QTest::mouseClick(Child<QToolButton>(dlg, "DelStrSpace"), Qt::LeftButton);
    EXPECT_EQ(Setup("DelStrSpace"), "N");
    EXPECT_FALSE(state.OptDelStrSpace);

    // The sort buttons form an exclusive group, so pressing 4 releases 1.
    QTest::mouseClick(Child<QToolButton>(dlg, "SortR_P14"), Qt::LeftButton);
    EXPECT_EQ(Setup("SortR_P1"), "4");
    EXPECT_EQ(state.OptSortR_P1, 4);
    EXPECT_FALSE(Child<QToolButton>(dlg, "SortR_P11")->isChecked());
    // The button already down stays down and rewrites its value.
    ini::Write(state.InstanceIniPath, "SETUP", "SortR_P1", "");
    QTest::mouseClick(Child<QToolButton>(dlg, "SortR_P14"), Qt::LeftButton);
    EXPECT_TRUE(Child<QToolButton>(dlg, "SortR_P14")->isChecked());
    EXPECT_EQ(Setup("SortR_P1"), "4");
    QTest::mouseClick(Child<QToolButton>(dlg, "SortO_P12"), Qt::LeftButton);
    EXPECT_EQ(Setup("SortO_P1"), "2");
    EXPECT_EQ(state.OptSortO_P1, 2);
}

TEST_F(DialogFixture, CodeOptionsSaveTheSchemaListWhenClosedByTheBackground) {
    TFormOptM dlg(state);
    dlg.show();
    // Empty pieces between commas and line breaks are dropped.
    Child<QPlainTextEdit>(dlg, "LstSysMem")->setPlainText(QStringLiteral("SYS,,SYSTEM\n,OUTLN,"));
    ClickBackground(dlg);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(GetValoareIni(state.InstanceIniPath, "LIST_SYS", "List"), "SYS,SYSTEM,OUTLN");
    // The ini stores the names comma-separated, while state gets each name quoted.
    EXPECT_EQ(state.SysSchemaList, "'SYS','SYSTEM','OUTLN'");
}

TEST_F(DialogFixture, CodeOptionsCloseByKeyOnlyWhenNoFieldHasTheFocus) {
    TFormOptM dlg(state);
    dlg.show();
    QApplication::setActiveWindow(&dlg);
    auto* memo = Child<QPlainTextEdit>(dlg, "LstSysMem");
    memo->setFocus();
    // A key typed into the memo edits its text and leaves the dialog open.
    QTest::keyClick(memo, Qt::Key_A);
    EXPECT_TRUE(dlg.isVisible());
    Child<QPushButton>(dlg, "ChObNm")->setFocus();
    // A key on a button closes the dialog, and the memo's "a" is saved on the way out.
    QTest::keyClick(Child<QPushButton>(dlg, "ChObNm"), Qt::Key_X);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(GetValoareIni(state.InstanceIniPath, "LIST_SYS", "List"), "a");
}

TEST_F(DialogFixture, CodeOptionsReportAFailedSaveAndStillClose) {
    // This path is in a folder that does not exist, so every write fails.
    state.InstanceIniPath = dir.File("missing/Lorvane.ini");
    TFormOptM dlg(state);
    dlg.onError = Recorder();
    dlg.show();
    QTest::mouseClick(Child<QToolButton>(dlg, "InclRecBin"), Qt::LeftButton);
    QTest::mouseClick(Child<QToolButton>(dlg, "ExclSpBeg"), Qt::LeftButton);
    EXPECT_EQ(errors.size(), 1u);  // one report, not one per click
    EXPECT_TRUE(state.OptExclSpBeg);
    QTest::mouseClick(Child<QToolButton>(dlg, "RzBitBtn1"), Qt::LeftButton);
    EXPECT_FALSE(dlg.isVisible());
    ASSERT_EQ(errors.size(), 2u);
    // Closing reports one more error, about saving the system schema list.
    EXPECT_NE(errors[1].find("system schema"), std::string::npos);
}

TEST_F(DialogFixture, CodeOptionsOpenTheirThreeCheckLists) {
    TFormOptM dlg(state);
    std::vector<std::string> opened;
    // Replacing the opener records the list names instead of showing the dialogs.
    dlg.openCheckList = [&](const char* name) { opened.emplace_back(name); };
    for (const char* b : {"ChObNm", "ChObCl", "ChObOt"})
        QTest::mouseClick(Child<QPushButton>(dlg, b), Qt::LeftButton);
    EXPECT_EQ(opened, (std::vector<std::string>{"TFChkLChNm", "TFChkLChCl", "TFChkLChOt"}));
    EXPECT_EQ(Child<QPushButton>(dlg, "ChObCl")->text(), QStringLiteral("Choice of objects of search of columns"));
}

TEST_F(DialogFixture, DefaultCheckListOpensModallyAndSavesOnClose) {
    TFormOptM dlg(state);
    dlg.show();
    // With the default opener the column list is modal. The timer selects everything with
    // StartRBtn and closes it with RzBitBtn1.
    QTimer::singleShot(0, [] {
        auto* list = qobject_cast<TFChkLCh*>(QApplication::activeModalWidget());
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->objectName(), QStringLiteral("TFChkLChCl"));
        QTest::mouseClick(list->findChild<QPushButton*>(QStringLiteral("StartRBtn")), Qt::LeftButton);
        QTest::mouseClick(list->findChild<QToolButton*>(QStringLiteral("RzBitBtn1")), Qt::LeftButton);
    });
    QTest::mouseClick(Child<QPushButton>(dlg, "ChObCl"), Qt::LeftButton);
    EXPECT_EQ(GetValoareIni(state.ProgramIniPath, "LISTA OB COL", "VIEW"), "Y,1,VIEW");
    // Saving keeps the rest of each value, so TRIGGER becomes Y,0 and not Y,1.
    EXPECT_EQ(GetValoareIni(state.ProgramIniPath, "LISTA OB COL", "TRIGGER"), "Y,0");
}

TEST_F(DialogFixture, ApexOptionsSortAndCloseOnlyByTheirButton) {
    ini::Write(state.InstanceIniPath, "SETUP", "SortR_P2", "5");
    ini::Write(state.InstanceIniPath, "SETUP", "SortO_P2", "7");
    TFormOptM2 dlg(state);
    // The stored SortO_P2 value 7 is not one of the buttons, so button 1 and state 1 are used.
    EXPECT_TRUE(Child<QToolButton>(dlg, "SortR_P25")->isChecked());
    EXPECT_EQ(state.OptSortR_P2, 5);
    EXPECT_TRUE(Child<QToolButton>(dlg, "SortO_P21")->isChecked());
    EXPECT_EQ(state.OptSortO_P2, 1);
    dlg.show();
    QTest::mouseClick(Child<QToolButton>(dlg, "SortR_P22"), Qt::LeftButton);
    EXPECT_EQ(Setup("SortR_P2"), "2");
    EXPECT_EQ(state.OptSortR_P2, 2);
    EXPECT_FALSE(Child<QToolButton>(dlg, "SortR_P25")->isChecked());

    std::vector<std::string> opened;
    dlg.openCheckList = [&](const char* name) { opened.emplace_back(name); };
    QTest::mouseClick(Child<QPushButton>(dlg, "ChObAp"), Qt::LeftButton);
    EXPECT_EQ(opened, std::vector<std::string>{"TFChkLChAp"});

    // A background click and Esc both leave this dialog open; only RzBitBtn1 closes it.
    ClickBackground(dlg);
    QTest::keyClick(&dlg, Qt::Key_Escape);
    EXPECT_TRUE(dlg.isVisible());
    QTest::mouseClick(Child<QToolButton>(dlg, "RzBitBtn1"), Qt::LeftButton);
    EXPECT_FALSE(dlg.isVisible());
}

TEST_F(DialogFixture, CheckListLoadsOnceAndSavesOnClose) {
    TFChkLChCl dlg(state);
    dlg.show();
    auto* list = Child<QListWidget>(dlg, "CheckListNm");
    // The column list shows all three keys of LISTA OB COL in file order, and the APEX section is
    // not mixed in.
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("TABLE"));
    EXPECT_EQ(list->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(list->item(2)->checkState(), Qt::Unchecked);                    // "y,0"
    QTest::mouseClick(Child<QPushButton>(dlg, "RzBitBtn3"), Qt::LeftButton);  // invert
    EXPECT_EQ(list->item(0)->checkState(), Qt::Unchecked);
    // Becoming active again keeps the ticks not saved yet.
    dlg.hide();
    dlg.show();
    QApplication::setActiveWindow(&dlg);
    EXPECT_EQ(list->item(0)->checkState(), Qt::Unchecked);
    ClickBackground(dlg);
    EXPECT_FALSE(dlg.isVisible());
    // Closing by a background click saves every shown key; the APEX section is left untouched.
    EXPECT_EQ(GetValoareIni(state.ProgramIniPath, "LISTA OB COL", "TABLE"), "N,1,TABLE");
    EXPECT_EQ(GetValoareIni(state.ProgramIniPath, "LISTA OB COL", "VIEW"), "Y,1,VIEW");
    EXPECT_EQ(GetValoareIni(state.ProgramIniPath, "LISTA OB COL", "TRIGGER"), "Y,0");
    EXPECT_EQ(GetValoareIni(state.ProgramIniPath, "LISTA OB APEX", "Application"), "N,1,A");
}

TEST_F(DialogFixture, CheckListButtonsAndHeadings) {
    TFChkLChAp dlg(state);
    dlg.show();
    auto* list = Child<QListWidget>(dlg, "CheckListNm");
    // RzBitBtn2 clears every tick and StartRBtn sets them all.
    QTest::mouseClick(Child<QPushButton>(dlg, "RzBitBtn2"), Qt::LeftButton);
    EXPECT_EQ(list->item(0)->checkState(), Qt::Unchecked);
    QTest::mouseClick(Child<QPushButton>(dlg, "StartRBtn"), Qt::LeftButton);
    EXPECT_EQ(list->item(1)->checkState(), Qt::Checked);
    // LstChkAp saves straight away without closing the dialog.
    dlg.LstChkAp();
    EXPECT_EQ(GetValoareIni(state.ProgramIniPath, "LISTA OB APEX", "Application"), "Y,1,A");
    EXPECT_EQ(Child<QLabel>(dlg, "Label1")->text(), QStringLiteral("Search APEX objects"));
    TFChkLChNm nm(state);
    TFChkLChOt ot(state);
    EXPECT_EQ(Child<QLabel>(nm, "Label1")->text(), QStringLiteral("Search objects names"));
    EXPECT_EQ(Child<QLabel>(ot, "Label1")->text(), QStringLiteral("Search other objects"));
    // A missing section: an empty list, and closing writes nothing.
    const std::string before = dir.Read("Program.ini");
    nm.show();
    EXPECT_EQ(Child<QListWidget>(nm, "CheckListNm")->count(), 0);
    QTest::mouseClick(Child<QToolButton>(nm, "RzBitBtn1"), Qt::LeftButton);
    EXPECT_EQ(dir.Read("Program.ini"), before);
}

TEST_F(DialogFixture, CheckListReportsAFailedSaveAndCloses) {
    TFChkLChCl dlg(state);
    dlg.onError = Recorder();
    dlg.show();
    // The path changes after opening, so the save on Esc fails; it is reported once and the dialog
    // still closes.
    state.ProgramIniPath = dir.File("missing/Program.ini");  // the file can no longer be written
    QTest::keyClick(&dlg, Qt::Key_Escape);
    EXPECT_FALSE(dlg.isVisible());
    ASSERT_EQ(errors.size(), 1u);
}

TEST_F(DialogFixture, CheckListDocksToTheMainWindowsRightEdge) {
    QWidget main;
    main.setGeometry(100, 50, 1200, 800);
    main.show();
    const QRect mf = main.frameGeometry();
    TFChkLChNm dlg(state, &main);
    dlg.show();
    const QRect df = dlg.frameGeometry();
    // The dialog's frame is 264 wide, its right edge 4 pixels inside the main frame, its top 4
    // pixels lower and its height 8 less.
    EXPECT_EQ(df.width(), 264);
    EXPECT_EQ(df.right(), mf.right() - 4);
    EXPECT_EQ(df.top(), mf.top() + 4);
    EXPECT_EQ(df.height(), mf.height() - 8);
}

TEST_F(DialogFixture, AboutBoxShowsTheVersionAndAnimates) {
    state.ProgramVersion = "9.8";
    TFormOpt box(state);
    EXPECT_EQ(box.windowTitle(), QStringLiteral("About  Lorvane"));
    EXPECT_EQ(Child<QLabel>(box, "Label_Ver")->text(), QStringLiteral("9.8"));
    auto* picture = Child<TAboutPicture>(box, "AnimatedPicture");
    // The animation starts only when the box is shown.
    EXPECT_FALSE(picture->Running());
    box.show();
    EXPECT_TRUE(picture->Running());
    const int first = picture->Frame();
    // Advancing kFrames times wraps back to the starting frame, and one more step moves off it.
    for (int i = 0; i < TAboutPicture::kFrames; ++i)
        picture->Advance();
    EXPECT_EQ(picture->Frame(), first);  // one full round
    picture->Advance();
    EXPECT_NE(picture->Frame(), first);
    QImage image(box.size(), QImage::Format_ARGB32);
    box.render(&image);  // paints the gradient and the picture
    // Opposite corners of the rendered image differ because of the gradient background.
    EXPECT_NE(image.pixel(2, 2), image.pixel(image.width() - 3, image.height() - 3));
    // Clicking the picture closes the box and stops the animation.
    QTest::mouseClick(picture, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_FALSE(box.isVisible());
    EXPECT_FALSE(picture->Running());
}

TEST_F(DialogFixture, AboutBoxClosesByKeyAndOpensModally) {
    TFormOpt box(state);
    box.show();
    // A key press on the box closes it.
    QTest::keyClick(&box, Qt::Key_Space);
    EXPECT_FALSE(box.isVisible());
    // OpenAbout blocks in a modal run, so the timer finds the box by object name FormOpt and
    // closes it with RzBitBtn1.
    QTimer::singleShot(0, [] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        EXPECT_EQ(modal->objectName(), QStringLiteral("FormOpt"));
        QTest::mouseClick(modal->findChild<QToolButton*>(QStringLiteral("RzBitBtn1")), Qt::LeftButton);
    });
    OpenAbout(state, nullptr);
}

// A file name or system message that looks like HTML is shown as it is.
TEST_F(DialogFixture, ErrorBoxShowsItsTextAsPlainText) {
    QWidget owner;
    Qt::TextFormat format = Qt::AutoText;
    QString shown;
    // The report blocks in a modal message box; the timer records its text format and text, then
    // accepts it so the call returns.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        format = box->textFormat();
        shown = box->text();
        box->accept();
    });
    dialogs::MessageBoxReport (&owner)("Cannot write /tmp/<b>x</b>/Lorvane.ini");
    EXPECT_EQ(format, Qt::PlainText);
    // The text is shown as given, tags included.
    EXPECT_EQ(shown, QStringLiteral("Cannot write /tmp/<b>x</b>/Lorvane.ini"));
}
