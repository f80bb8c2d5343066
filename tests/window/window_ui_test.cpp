#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>
#include <QtTest/QTest>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "core/run/RunControl.h"
#include "core/session/ConnEvents.h"
#include "core/settings/Settings.h"
#include "core/startup/Startup.h"
#include "core/state/AppState.h"
#include "platform/db/localdict/LocalDict.h"
#include "platform/settings/IniFile.h"
#include "platform/sys/Sys.h"
#include "search/dispatch/SearchPasses.h"
#include "search/hits/HitTables.h"
#include "support/QtApp.h"
#include "support/TempDir.h"
#include "viewer/views/SourcePage.h"
#include "viewer/views/TSynMemo.h"
#include "window/CritPage1.h"
#include "window/LorvaneP.h"
#include "window/ResultLists.h"
#include "window/SourceArea.h"
#include "window/StatusBarP.h"
#include "window/ToolPanel.h"

namespace fs = std::filesystem;

namespace {

// Passes that refuse every search, running a probe first.
struct ProbePasses : SearchPasses {
    std::function<void()> probe;
    int checks = 0;
    bool FormCS_UW_CB(Rec_Sel&) override {
        ++checks;
        if (probe)
            probe();
        return accept;
    }
    std::string GetLstChkNm(const std::string&, const std::string&) override { return {}; }
    void FormezLst_01(Rec_Sel&, dbf::Table&) override {}
    void FormezLst_And(Rec_Sel&, dbf::Table&) override {}
    void FormezLst_02(Rec_Sel&, dbf::Table&) override { ++apexPasses; }
    int apexPasses = 0;
    bool accept = false;
    void FormezLst_And2(Rec_Sel&, dbf::Table&) override {}
    void FrmLstEcr1(Rec_Sel&, dbf::Table&, int) override {}
};

// A copy of the installed program folder in a temporary folder, slot 1.
struct WindowFixture : ::testing::Test {
    static void SetUpTestSuite() { EnsureQApplication(); }
    TempDir dir;
    AppState state;
    std::unique_ptr<TForm1> w;

    void SetUp() override {
        const fs::path program(LORVANE_PROGRAM_DIR);
        for (const char* f : {"Lorvane.ini", "Pars2_01.txt", "Pars3_01a.txt"})
            fs::copy_file(program / f, dir.Path() / f);
        fs::create_directories(dir.Path() / "LPrj/1");
        // The installed workspace settings, as a fresh installation has them.
        fs::copy_file(fs::path(LORVANE_SOURCE_DIR) / "data/workspace/Lorvane.ini", dir.Path() / "LPrj/1/Lorvane.ini");
        CreateHitTables(dir.File("LPrj/1"));
        SetProgramPaths(state, dir.Path().string());
        state.SlotNumber = "1";
        SetWorkspacePaths(state);
    }
    void TearDown() override { w.reset(); }
    TForm1& Open() {
        w = std::make_unique<TForm1>(state);
        return *w;
    }
    template <typename T>
    T* Child(const char* name) {
        T* c = w->findChild<T*>(QString::fromLatin1(name));
        if (!c)
            throw std::runtime_error(std::string("no control ") + name);
        return c;
    }
    std::string Setup(const char* key) { return GetValoareIni(state.InstanceIniPath, "SETUP", key); }
    // Opens the window against the program folder's demo dictionary, the direct-mode
    // dialog answering with this login and the client dialog cancelled (never a modal
    // dialog in a test); null when this build has no demo dictionary.
    TForm1* OpenOnDemo(std::string user, std::string password) {
        const std::string demo = std::string(LORVANE_PROGRAM_DIR) + "/LocalDict/demo.db";
        if (!fs::exists(demo))
            return nullptr;
        BindConectOra(state, [demo](const db::ConnectSettings&) { return db::localdict::MakeBackend(demo); });
        TForm1& f = Open();
        f.directDialog = [user, password](Rec_Prj& r) {
            r.ErrMessage.clear();
            r.LoginUser = user;
            r.LoginPassword = password;
            r.LoginServer = "DEMO";
            r.LoginHost = "localhost";
            r.LoginPort = 1521;
            r.ConnectAs = 0;
            r.ConResult = 0;
        };
        f.clientDialog = [](Rec_Prj& r) { r.ConResult = -2; };
        return &f;
    }
    // A code search on the demo dictionary as DEMO_DBA for a contained text; null as above.
    TForm1* SearchDemoCode(const char* text, bool otherTypes = false) {
        TForm1* f = OpenOnDemo("DEMO_DBA", "Lorvane#Dba1");
        if (!f)
            return nullptr;
        Child<QComboBox>("SrhTxt_P1T1")->setEditText(QString::fromUtf8(text));
        QTest::mouseClick(Child<QToolButton>("Contine_P1T1"), Qt::LeftButton);
        if (otherTypes && !state.OptOthType_P1)
            QTest::mouseClick(Child<QToolButton>("OthType_P1"), Qt::LeftButton);  // jobs, for one
        QTest::mouseClick(Child<QWidget>("BtnSearch"), Qt::LeftButton);
        return f;
    }
};

}  // namespace

TEST_F(WindowFixture, StartUpEndState) {
    ini::Write(state.InstanceIniPath, "GR_SrhTxt_P1T1", "101", ">employee");
    ini::Write(state.InstanceIniPath, "GR_SrhTxt_P1T1", "CNT", "1");
    ini::Write(state.InstanceIniPath, "GR_SrhTxt_P1T1", "IND", "1");
    TForm1& f = Open();
    EXPECT_TRUE(f.StartupFailures().empty());
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Lorvane (Ver. 1.4)"));
    EXPECT_EQ(f.StatusBarP()->Panel(5)->text(), QStringLiteral("Waiting to start"));
    EXPECT_FALSE(f.StatusBarP()->Panel(0)->text().isEmpty());
    EXPECT_EQ(Child<QLabel>("lSPthPrjN")->text(), QStringLiteral("1"));
    EXPECT_TRUE(state.StartupDone && state.IdleFlag);
    EXPECT_EQ(Child<QComboBox>("SrhTxt_P1T1")->currentText(), QStringLiteral("employee"));
    EXPECT_EQ(Child<QComboBox>("Srch_Tip")->count(), 2);
    EXPECT_EQ(f.CriteriaPages()->currentIndex(), 0);
    EXPECT_TRUE(Child<QToolButton>("Proc_P1")->isChecked());  // installed "Y"
    EXPECT_TRUE(Child<QToolButton>("None_P1")->isChecked());
    EXPECT_FALSE(Child<QTextEdit>("RichEd3_1a")->toPlainText().isEmpty());  // system information
    EXPECT_EQ(Child<QTextEdit>("RichEd2_01")->lineWrapMode(), QTextEdit::NoWrap);
    EXPECT_EQ(Child<QTextEdit>("RichEd3_1a")->lineWrapMode(), QTextEdit::WidgetWidth);
    EXPECT_TRUE(f.HitTable(0).Active());
}

// The user panel names the account even when no variable of the environment does.
TEST(StatusBar, UserPanelNamesTheAccountWithoutEnvironmentVariables) {
    EnsureQApplication();
    std::vector<std::pair<std::string, std::string>> saved;
    for (const char* var : {"USER", "LOGNAME", "USERNAME"}) {
        if (const char* v = std::getenv(var))
            saved.emplace_back(var, v);
        sys::UnsetEnv(var);
    }
    TStatusBarP bar;
    for (const auto& [name, value] : saved)
        sys::SetEnv(name, value);
    EXPECT_FALSE(bar.Panel(1)->text().isEmpty());
    EXPECT_EQ(bar.Panel(1)->text().toStdString(), sys::AccountName());
}

TEST_F(WindowFixture, AMissingRulesFileIsLoggedAndStartUpCompletes) {
    fs::remove(dir.Path() / "Pars2_01.txt");
    TForm1& f = Open();
    EXPECT_EQ(f.StartupFailures(), std::vector<std::string>{"line writers"});
    EXPECT_TRUE(state.StartupDone && state.IdleFlag);
    EXPECT_EQ(f.StatusBarP()->Panel(5)->text(), QStringLiteral("Waiting to start"));
    EXPECT_TRUE(Child<QTextEdit>("RichEd3_1a")->toPlainText().contains(QStringLiteral("Pars2_01.txt")));
}

TEST_F(WindowFixture, PressesRouteToTheirPagesSettings) {
    TForm1& f = Open();
    std::vector<OptionDialog> opened;
    f.openOptions = [&](OptionDialog d) { opened.push_back(d); };
    QTest::mouseClick(Child<QToolButton>("ConTpClt"), Qt::RightButton);
    QTest::mouseClick(Child<QToolButton>("And_P2"), Qt::RightButton);
    QTest::mouseClick(f.CritPage1()->Panel(), Qt::RightButton, {}, QPoint(2, 2));
    EXPECT_EQ(opened, (std::vector<OptionDialog>{OptionDialog::Code, OptionDialog::Apex, OptionDialog::Code}));
    // The controls left out of the binding keep their presses: none reaches the group
    // box around them. (Shown, so that every control has its place.)
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    auto rightClicks = [&](std::initializer_list<const char*> names) {
        for (const char* name : names) {
            SCOPED_TRACE(name);
            QWidget* c = Child<QWidget>(name);
            ASSERT_TRUE(c->isVisible());
            const std::size_t n = opened.size();
            QTest::mouseClick(c, Qt::RightButton);
            EXPECT_EQ(opened.size(), n);
        }
    };
    rightClicks({"SelAll_P1", "UnSel_P1", "Inv_P1", "TipLIKE_P1T1", "TipLIKE_P1T2", "SrhTxt_P1T1"});
    Child<QComboBox>("Srch_Tip")->setCurrentIndex(1);
    QApplication::processEvents();
    rightClicks({"SelAll_P2", "UnSel_P2", "Inv_P2", "Proc_P2", "View_P2", "ExclNmObj_P2", "CaseOb_P2", "RegExOb_P2",
                 "SrchObNm_P2", "TipLIKE_P2T1", "TipLIKE_P2T2", "ObjNm_P2"});
    // The bound controls around them still open their page's settings.
    QTest::mouseClick(Child<QToolButton>("DelAppId"), Qt::RightButton);
    QTest::mouseClick(Child<QToolButton>("Whole_P2T1"), Qt::RightButton);
    EXPECT_EQ(opened.size(), 5u);
    Child<QComboBox>("Srch_Tip")->setCurrentIndex(0);
    opened.resize(3);
    // No option dialog while a search runs.
    state.IdleFlag = false;
    QTest::mouseClick(Child<QToolButton>("ConTpClt"), Qt::RightButton);
    state.IdleFlag = true;
    EXPECT_EQ(opened.size(), 3u);

    // A left press flips a text-1 toggle and stores it at once.
    QToolButton* whole = Child<QToolButton>("Whole_P1T1");
    QTest::mouseClick(whole, Qt::LeftButton);
    EXPECT_TRUE(whole->isChecked());
    EXPECT_TRUE(state.OptWhole_P1T1);
    EXPECT_EQ(Setup("Whole_P1T1"), "Y");
    QTest::mouseClick(whole, Qt::LeftButton);
    EXPECT_FALSE(state.OptWhole_P1T1);
    EXPECT_EQ(Setup("Whole_P1T1"), "N");
}

TEST_F(WindowFixture, PairsGroupsScopeAndObjectTypes) {
    Open();
    QToolButton* contains = Child<QToolButton>("Contine_P1T1");
    QTest::mouseClick(contains, Qt::LeftButton);
    EXPECT_TRUE(state.OptConBeg_P1T1);
    EXPECT_EQ(Setup("ConBeg_P1T1"), "Y");
    QTest::mouseClick(contains, Qt::LeftButton);  // pressing the down one raises it
    EXPECT_FALSE(contains->isChecked());
    EXPECT_TRUE(Child<QToolButton>("BegT_P1T1")->isChecked());
    EXPECT_EQ(Setup("ConBeg_P1T1"), "N");

    QTest::mouseClick(Child<QToolButton>("And_P1"), Qt::LeftButton);
    EXPECT_EQ(state.OptAndOrP1, 1);
    QTest::mouseClick(Child<QToolButton>("And_P1"), Qt::LeftButton);
    EXPECT_TRUE(Child<QToolButton>("None_P1")->isChecked());
    EXPECT_FALSE(Child<QToolButton>("And_P1")->isChecked() || Child<QToolButton>("Or_P1")->isChecked());
    EXPECT_EQ(GetValoareIni(state.InstanceIniPath, "SETUP", "AndOrP1"), "3");

    QTest::mouseClick(Child<QToolButton>("UserSchema_P1"), Qt::LeftButton);
    EXPECT_TRUE(state.OptUserSchema_P1 && !state.OptAllSchema_P1);
    EXPECT_FALSE(Child<QComboBox>("SchL_P1")->isEnabled());
    EXPECT_EQ(Setup("AllSchema_P1"), "N");
    QTest::mouseClick(Child<QToolButton>("UserSchema_P1"), Qt::LeftButton);
    EXPECT_FALSE(state.OptUserSchema_P1 || state.OptAllSchema_P1 || state.OptRegExSchem_P1);
    EXPECT_TRUE(Child<QComboBox>("SchL_P1")->isEnabled());

    QTest::mouseClick(Child<QToolButton>("UnSel_P1"), Qt::LeftButton);
    QTest::mouseClick(Child<QToolButton>("Proc_P1"), Qt::LeftButton);
    QTest::mouseClick(Child<QToolButton>("Inv_P1"), Qt::LeftButton);
    EXPECT_FALSE(state.OptProc_P1);
    EXPECT_TRUE(state.OptPkg_P1 && state.OptOthType_P1 && state.OptView_P1);
    EXPECT_EQ(Setup("Proc_P1"), "N");
    EXPECT_EQ(Setup("OthType_P1"), "Y");
}

TEST_F(WindowFixture, IdFieldsAndLikeKindBoxes) {
    Open();
    auto* app = Child<QComboBox>("EnterAppId");
    // The caption asks for the ids; the hint names the field.
    EXPECT_EQ(app->toolTip(), QStringLiteral("Id of applications for search(All or list):\nTo search in all "
                                             "applications it is necessary \nto use: All, *, %, \"empty\""));
    EXPECT_EQ(Child<QComboBox>("EnterPageId")->toolTip(),
              QStringLiteral("Id of pages for search(All or list):\nTo search in all pages it is necessary \nto use: "
                             "All, *, %, \"empty\""));
    EXPECT_EQ(app->currentText(), QStringLiteral("All"));  // an empty field reads as All
    QTest::keyClicks(app, QStringLiteral("5"));
    EXPECT_EQ(app->currentText(), QStringLiteral("All"));  // typing next to All gives All
    app->setEditText(QString());
    QTest::keyClicks(app, QStringLiteral("12,b3"));
    EXPECT_EQ(app->currentText(), QStringLiteral("12,3"));
    QTest::keyClicks(app, QStringLiteral("*"));
    EXPECT_EQ(app->currentText(), QStringLiteral("*"));
    app->setEditText(QStringLiteral("7,"));
    QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(app, &leave);
    EXPECT_EQ(app->currentText(), QStringLiteral("7"));

    auto* like = Child<QComboBox>("TipLIKE_P1T2");
    QTest::keyClicks(like, QStringLiteral("O"));
    EXPECT_EQ(like->currentIndex(), 0);
    like->setCurrentIndex(2);
    EXPECT_EQ(state.OptTipLIKE_P1T2, 2);
    EXPECT_EQ(Setup("TipLIKE_P1T2"), "2");
    EXPECT_EQ(Child<QComboBox>("TipLIKE_T3")->itemText(2), QStringLiteral("Ora.-RegExp_Lile"));
}

TEST_F(WindowFixture, SearchLocksThePagesAndAlwaysEndsIdle) {
    TForm1& f = Open();
    ProbePasses passes;
    f.SetSearchPasses(&passes);
    state.OptOnly_P1 = true;  // folder only: no connect
    bool pagesEnabled = true, typeEnabled = true, idle = true;
    passes.probe = [&] {
        pagesEnabled = f.CriteriaPages()->isEnabled();
        typeEnabled = Child<QComboBox>("Srch_Tip")->isEnabled();
        idle = state.IdleFlag;
    };
    QTest::mouseClick(Child<QWidget>("BtnSearch"), Qt::LeftButton);
    EXPECT_EQ(passes.checks, 1);
    EXPECT_FALSE(pagesEnabled || typeEnabled || idle);
    EXPECT_TRUE(f.CriteriaPages()->isEnabled());
    EXPECT_TRUE(state.IdleFlag);

    passes.probe = [] { throw std::runtime_error("engine failure"); };
    QTest::mouseClick(Child<QWidget>("BtnSearch"), Qt::LeftButton);
    EXPECT_TRUE(state.IdleFlag);
    EXPECT_TRUE(f.CriteriaPages()->isEnabled());
    EXPECT_TRUE(Child<QTextEdit>("RichEd3_1a")->toPlainText().contains(QStringLiteral("engine failure")));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(WindowFixture, ClosingDuringASearchStopsItAndClosesAfterwards) {
    TForm1& f = Open();
    f.show();
    ProbePasses passes;
    f.SetSearchPasses(&passes);
    state.OptOnly_P1 = true;
    bool stayedOpen = false;
    passes.probe = [&] {
        f.close();
        stayedOpen = f.isVisible();
    };
    f.BtnSearchClick();
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(state.StopFlag);
    QApplication::processEvents();
    EXPECT_FALSE(f.isVisible());
}

TEST_F(WindowFixture, TypeSwitchHelpAndStop) {
    TForm1& f = Open();
    Child<QComboBox>("Srch_Tip")->setCurrentIndex(1);
    EXPECT_EQ(state.SearchTypeIdx, 1);
    EXPECT_EQ(f.CriteriaPages()->currentIndex(), 1);
    EXPECT_EQ(GetValoareIni(state.InstanceIniPath, "GR_Srch_Tip", "IND"), "2");

    QString help;
    f.openHelp = [&](const QString& path) {
        help = path;
        return true;
    };
    QTest::mouseClick(Child<QWidget>("HelpBtn"), Qt::LeftButton);
    // Windows opens the compiled help file, other systems the page it is compiled from.
#ifdef _WIN32
    const QString helpFile = QStringLiteral("/Lorvane.chm");
#else
    const QString helpFile = QStringLiteral("/Lorvane.html");
#endif
    EXPECT_TRUE(help.endsWith(helpFile)) << help.toStdString();
    EXPECT_TRUE(QFileInfo::exists(QString::fromUtf8(LORVANE_PROGRAM_DIR) + helpFile));
    EXPECT_FALSE(Child<QTextEdit>("RichEd3_1a")->toPlainText().contains(QStringLiteral("Help could not be opened")));
    // Where no viewer takes the page, the log says so with the page's path.
    f.openHelp = [](const QString&) { return false; };
    QTest::mouseClick(Child<QWidget>("HelpBtn"), Qt::LeftButton);
    EXPECT_TRUE(
        Child<QTextEdit>("RichEd3_1a")->toPlainText().contains(QStringLiteral("Help could not be opened: ") + help))
        << Child<QTextEdit>("RichEd3_1a")->toPlainText().toStdString();

    QTest::mouseClick(Child<QWidget>("RzBtnStop"), Qt::LeftButton);
    EXPECT_TRUE(state.StopFlag);
}

TEST_F(WindowFixture, ChoosingTheAdditionalFolder) {
    TForm1& f = Open();
    f.CritPage1()->chooseFolder = [](const QString&) { return QString(); };
    state.FolderNoticePending = false;
    f.CritPage1()->ChooseFolder();
    EXPECT_FALSE(state.FolderNoticePending);  // cancelled: nothing changes
    f.CritPage1()->chooseFolder = [](const QString&) { return QStringLiteral("/srv/code"); };
    f.CritPage1()->ChooseFolder();
    EXPECT_TRUE(state.FolderNoticePending);
    EXPECT_EQ(state.ExtraSearchDir, "/srv/code");
    EXPECT_EQ(GetValoareIni(state.InstanceIniPath, "Path", "AdditBtnSrhFld_P1"), "/srv/code");
    EXPECT_TRUE(f.CritPage1()->FolderEdit()->toolTip().startsWith(QStringLiteral("/srv/code\r\n")));
}

// The folder edit's button takes no focus: Enter or Space in the edit chooses the folder.
TEST_F(WindowFixture, TheFolderIsChosenFromTheKeyboardToo) {
    TForm1& f = Open();
    f.show();
    QApplication::setActiveWindow(&f);
    const struct {
        const char* name;
        Qt::Key key;
        const char* folder;
    } rows[] = {{"Enter", Qt::Key_Return, "/srv/a"},
                {"keypad Enter", Qt::Key_Enter, "/srv/b"},
                {"Space", Qt::Key_Space, "/srv/c"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        f.CritPage1()->chooseFolder = [&row](const QString&) { return QString::fromLatin1(row.folder); };
        QLineEdit* edit = f.CritPage1()->FolderEdit();
        edit->setFocus(Qt::TabFocusReason);
        QTest::keyClick(edit, row.key);
        EXPECT_EQ(state.ExtraSearchDir, row.folder);
        EXPECT_EQ(edit->text().toStdString(), row.folder);
    }
}

// Through the window against the demo dictionary: connect in direct mode, then an
// APEX search runs its pre-checks on the server and reaches the APEX pass.
TEST_F(WindowFixture, ConnectAndApexSearchOnTheDemoDictionary) {
    TForm1* window = OpenOnDemo("DEMO_DBA", "Lorvane#Dba1");
    if (!window)
        GTEST_SKIP() << "no demo dictionary in this build";
    TForm1& f = *window;
    ProbePasses passes;
    passes.accept = true;
    f.SetSearchPasses(&passes);
    QTest::mouseClick(Child<QToolButton>("ConTpClt"), Qt::LeftButton);
    EXPECT_TRUE(state.OptConTpCl);
    EXPECT_FALSE(Child<QToolButton>("ConTpDir")->isChecked());
    QTest::mouseClick(Child<QToolButton>("ConTpDir"), Qt::LeftButton);
    EXPECT_FALSE(state.OptConTpCl);
    QTest::mouseClick(Child<QWidget>("StartRBtn"), Qt::LeftButton);
    ASSERT_EQ(state.ConnParams.ConResult, 0) << state.ConnParams.ErrMessage;
    EXPECT_EQ(Child<QLabel>("RzLbUser")->text(), QStringLiteral("DEMO_DBA"));
    EXPECT_TRUE(state.IdleFlag);

    Child<QComboBox>("Srch_Tip")->setCurrentIndex(1);
    Child<QComboBox>("SchL_P2")->setEditText(QStringLiteral("APEX_240200"));
    Child<QComboBox>("SrhTxt_P2T1")->setEditText(QStringLiteral("EMPLOYEE"));
    QTest::mouseClick(Child<QWidget>("BtnSearch"), Qt::LeftButton);
    EXPECT_EQ(passes.apexPasses, 1);
    const QString log = Child<QTextEdit>("RichEd3_1a")->toPlainText();
    EXPECT_TRUE(log.contains(QStringLiteral("Oracle Application Express (APEX) 24.2.0"))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("ErrExecute"))) << log.toStdString();
    EXPECT_TRUE(state.IdleFlag);
    EXPECT_EQ(f.ResultLists()->currentIndex(), 1);
}

// With the passes of this build: the real criteria refuse an empty text before the
// table is touched; an accepted search writes its list.
TEST_F(WindowFixture, RealCriteriaRefuseAnEmptyTextAndAnAcceptedSearchWritesItsList) {
    Open();
    state.OptOnly_P1 = true;
    state.OptAddSrh_P1 = true;
    auto* list = Child<QTextEdit>("RichEd2_01");
    list->setPlainText(QStringLiteral("the last list"));
    QTest::mouseClick(Child<QWidget>("BtnSearch"), Qt::LeftButton);
    const QString log = Child<QTextEdit>("RichEd3_1a")->toPlainText();
    EXPECT_TRUE(log.contains(QStringLiteral("No search string has been specified"))) << log.toStdString();
    EXPECT_EQ(list->toPlainText(), QStringLiteral("the last list"));

    Child<QComboBox>("SrhTxt_P1T1")->setEditText(QStringLiteral("EMPLOYEE"));
    QTest::mouseClick(Child<QWidget>("BtnSearch"), Qt::LeftButton);
    EXPECT_NE(list->toPlainText(), QStringLiteral("the last list"));
    EXPECT_FALSE(list->toPlainText().isEmpty());
    EXPECT_TRUE(state.IdleFlag);
}

// The whole APEX search with the passes of this build: the hits of the demo
// application are stored and listed, and a supplementary pass runs over them.
TEST_F(WindowFixture, ApexSearchListsTheDemoApplicationsHits) {
    TForm1* window = OpenOnDemo("HRM", "Lorvane#Hrm1");
    if (!window)
        GTEST_SKIP() << "no demo dictionary in this build";
    TForm1& f = *window;
    Child<QComboBox>("Srch_Tip")->setCurrentIndex(1);
    Child<QComboBox>("SchL_P2")->setEditText(QStringLiteral("APEX_240200"));
    Child<QComboBox>("SrhTxt_P2T1")->setEditText(QStringLiteral("employee"));
    QTest::mouseClick(Child<QToolButton>("Contine_P2T1"), Qt::LeftButton);
    QTest::mouseClick(Child<QWidget>("BtnSearch"), Qt::LeftButton);
    const QString log = Child<QTextEdit>("RichEd3_1a")->toPlainText();
    EXPECT_FALSE(log.contains(QStringLiteral("ErrExecute"))) << log.toStdString();
    EXPECT_GT(state.FoundCount2, 0);
    EXPECT_GT(state.LastListRows2, 0);
    const QString list = Child<QTextEdit>("RichEd2_02")->toPlainText();
    EXPECT_TRUE(list.contains(QStringLiteral("Employee Self Service"))) << list.toStdString();
    EXPECT_TRUE(state.IdleFlag);

    // A click on the first hit shows its report in the APEX source page.
    QTextEdit* apexList = Child<QTextEdit>("RichEd2_02");
    const QRect line1 = apexList->cursorRect(QTextCursor(apexList->document()->findBlockByNumber(1)));
    QTest::mousePress(apexList->viewport(), Qt::LeftButton, {}, line1.center());
    EXPECT_EQ(f.SourceArea()->currentIndex(), 1);
    EXPECT_FALSE(f.SourceArea()->Page(1)->View()->toPlainText().isEmpty());

    Child<QComboBox>("SrhTxt_T3")->setEditText(QStringLiteral("Self"));
    QTest::mouseClick(Child<QToolButton>("Contine_P2T2"), Qt::LeftButton);
    QTest::mouseClick(Child<QWidget>("BtnSearchSpl"), Qt::LeftButton);
    EXPECT_EQ(state.SuplPass2, 1);
    EXPECT_TRUE(Child<QTextEdit>("RichEd2_02")->toPlainText().contains(QStringLiteral("Employee Self Service")));
    EXPECT_TRUE(state.IdleFlag);
}

// The whole code search on the demo dictionary: hits listed, and a click shows the
// object's source with the found text as the find text.
TEST_F(WindowFixture, CodeSearchListsHitsAndAClickShowsTheSource) {
    TForm1* window = SearchDemoCode("employee");
    if (!window)
        GTEST_SKIP() << "no demo dictionary in this build";
    TForm1& f = *window;
    const QString log = Child<QTextEdit>("RichEd3_1a")->toPlainText();
    EXPECT_FALSE(log.contains(QStringLiteral("ErrExecute"))) << log.toStdString();
    EXPECT_GT(state.FoundCount1, 0) << log.toStdString();
    EXPECT_GT(state.LastListRows1, 0);
    EXPECT_TRUE(state.IdleFlag);

    QTextEdit* list = Child<QTextEdit>("RichEd2_01");
    const QRect line1 = list->cursorRect(QTextCursor(list->document()->findBlockByNumber(1)));
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, line1.center());
    EXPECT_EQ(f.SourceArea()->currentIndex(), 0);
    EXPECT_FALSE(f.SourceArea()->Page(0)->View()->toPlainText().isEmpty());
    EXPECT_TRUE(
        f.SourceArea()->Page(0)->FindBox()->currentText().contains(QStringLiteral("employee"), Qt::CaseInsensitive));
}

namespace {

// Passes that accept the criteria and run a probe inside the text-1 pass, where the
// real passes let events through.
struct RunningPasses : ProbePasses {
    std::function<void()> inPass;
    RunningPasses() { accept = true; }
    void FormezLst_01(Rec_Sel&, dbf::Table&) override {
        if (inPass)
            inPass();
    }
};

QString PanelText(TForm1& f, int panel) { return f.StatusBarP()->Panel(panel)->text(); }

// The window with these passes, searching a folder only (no connect), times shown as
// "HH:mm:ss" whatever the desktop uses.
struct RunningFixture : WindowFixture {
    RunningPasses passes;
    TForm1& OpenRunning() {
        TForm1& f = Open();
        state.UserFormats = {};
        f.SetSearchPasses(&passes);
        state.OptOnly_P1 = true;
        state.OptAddSrh_P1 = true;
        return f;
    }
};

}  // namespace

// Stop ends a walk without a progress update after it: the window shows the search as
// stopped with the time it ran and its counts, and the log says so.
TEST_F(RunningFixture, StopShowsTheSearchStoppedWithItsTimeAndLogsIt) {
    TForm1& f = OpenRunning();
    passes.inPass = [&] {
        state.SearchStartTime = DateTime::FromMsec(DateTime::Now().ToMsec() - 65'000);
        state.FoundCount1 = 2;
        state.AnalyzedCount1 = 7;
        QTest::mouseClick(Child<QWidget>("RzBtnStop"), Qt::LeftButton);  // as the pump delivers it
    };
    QTest::mouseClick(Child<QWidget>("BtnSearch"), Qt::LeftButton);
    EXPECT_EQ(PanelText(f, 5), QStringLiteral("Stop of Search"));
    // 65 s, and a few more seconds where a busy machine runs the test slowly.
    EXPECT_TRUE(PanelText(f, 4).contains(QRegularExpression(QStringLiteral("\\(00:01:0[5-9]\\)$"))))
        << PanelText(f, 4).toStdString();
    EXPECT_EQ(PanelText(f, 6), QStringLiteral("Found: 2 (7)"));
    const QString log = Child<QTextEdit>("RichEd3_1a")->toPlainText();
    EXPECT_TRUE(
        log.contains(QRegularExpression(QStringLiteral("Search stopped after 00:01:0[5-9]: found 2, analysed 7"))))
        << log.toStdString();
    EXPECT_TRUE(state.IdleFlag);

    // A search that Stop did not end says nothing of a stop.
    passes.inPass = [] {};
    QTest::mouseClick(Child<QWidget>("BtnSearch"), Qt::LeftButton);
    EXPECT_EQ(Child<QTextEdit>("RichEd3_1a")->toPlainText().count(QStringLiteral("Search stopped")), 1);
}

// While a search lets events through (a folder walk does after every entry, also where
// it analyses nothing), the elapsed time moves on.
TEST_F(RunningFixture, TheElapsedTimeMovesWhileASearchRuns) {
    TForm1& f = OpenRunning();
    QString seen;
    passes.inPass = [&] {
        state.SearchStartTime = DateTime::FromMsec(DateTime::Now().ToMsec() - 5'000);
        QElapsedTimer waited;
        waited.start();
        while (!PanelText(f, 4).endsWith(QStringLiteral("(00:00:05)")) &&
               !PanelText(f, 4).endsWith(QStringLiteral("(00:00:06)")) && waited.elapsed() < 5'000)
            ProcessPendingEvents(state);
        seen = PanelText(f, 4);
    };
    QTest::mouseClick(Child<QWidget>("BtnSearch"), Qt::LeftButton);
    EXPECT_TRUE(seen.endsWith(QStringLiteral("(00:00:05)")) || seen.endsWith(QStringLiteral("(00:00:06)")))
        << seen.toStdString();
}

// A supplementary pass that does not run leaves the status bar and the counts as they
// were; one that runs shows its own start.
TEST_F(WindowFixture, ARefusedSupplementaryPassLeavesTheStatusBarAsItWas) {
    TForm1& f = Open();
    ProbePasses passes;
    f.SetSearchPasses(&passes);
    const struct {
        const char* name;
        int lastRows;
        int pass;
        bool accept;
        bool runs;
    } rows[] = {
        {"text 3 refused", 6, 0, false, false},
        {"no list to go through", 0, 0, true, false},
        {"no pass left", 6, 9, true, false},
        {"a pass that runs", 6, 2, true, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        passes.accept = row.accept;
        state.LastListRows1 = row.lastRows;
        state.SuplPass1 = row.pass;
        state.FoundCount1 = 6;
        state.AnalyzedCount1 = 24;
        f.StatusBarP()->SetPanel(3, "Start: 10:00:00", 0);
        f.StatusBarP()->SetPanel(4, "10:00:03 (00:00:03)", 0);
        f.StatusBarP()->SetPanel(5, "End of Search", 0x0000FF);
        f.StatusBarP()->SetPanel(6, "Found: 6 (24)", 0);
        QTest::mouseClick(Child<QWidget>("BtnSearchSpl"), Qt::LeftButton);
        EXPECT_EQ(PanelText(f, 3) == QStringLiteral("Start: 10:00:00"), !row.runs) << PanelText(f, 3).toStdString();
        if (!row.runs) {
            EXPECT_EQ(PanelText(f, 4), QStringLiteral("10:00:03 (00:00:03)"));
            EXPECT_EQ(PanelText(f, 5), QStringLiteral("End of Search"));
            EXPECT_EQ(f.StatusBarP()->Shown(5).color, 0x0000FFu);
            EXPECT_EQ(PanelText(f, 6), QStringLiteral("Found: 6 (24)"));
            EXPECT_EQ(state.FoundCount1, 6);
        }
        EXPECT_TRUE(state.IdleFlag);
    }
}

// A panel of times, state or counts shows its whole text, a 12-hour time with its
// "PM" too; the object panel is cut at its edge rather than widening the window.
TEST(StatusBar, PanelsOfTimesShowTheirWholeText) {
    EnsureQApplication();
    QMainWindow window;
    auto* bar = new TStatusBarP(&window);
    window.setStatusBar(bar);
    window.resize(1240, 200);
    window.show();
    const struct {
        const char* name;
        int panel;
        const char* text;
    } rows[] = {
        {"start time", 3, "Start: 11:00:06 PM"},
        {"elapsed time", 4, "11:00:08 PM (0:00:02)"},
        {"state", 5, "Waiting to start"},
        {"counts", 6, "Found: 123456 (12345678)"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        bar->SetPanel(row.panel, row.text, 0);
        QApplication::processEvents();
        QLabel* l = bar->Panel(row.panel);
        EXPECT_GE(l->contentsRect().width(), l->fontMetrics().horizontalAdvance(l->text()));
    }
    const std::string object(400, 'x');
    bar->SetPanel(7, object, 0xFF0000);
    QApplication::processEvents();
    EXPECT_LE(window.width(), 1240);
}

// A job hit opens at its stored line: the line of the job's code within the job's
// property listing, not the first line below it that holds the text.
TEST_F(WindowFixture, AJobHitOpensAtItsStoredLineOfTheJobsCode) {
    TForm1* window = SearchDemoCode("salary", true);
    if (!window)
        GTEST_SKIP() << "no demo dictionary in this build";
    TForm1& f = *window;
    QTextEdit* list = Child<QTextEdit>("RichEd2_01");
    const QTextBlock hit = list->document()->find(QStringLiteral("HRM_PURGE_HISTORY_JOB")).block();
    ASSERT_TRUE(hit.isValid()) << list->toPlainText().toStdString();
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, list->cursorRect(QTextCursor(hit)).center());
    TSynMemo* view = f.SourceArea()->Page(0)->View();
    const QTextCursor at = view->textCursor();
    EXPECT_TRUE(at.block().text().contains(QStringLiteral("purge_salary_history(p_keep_years => 7);")))
        << at.block().blockNumber() << ": " << at.block().text().toStdString();
    EXPECT_EQ(at.selectedText().toLower(), QStringLiteral("salary"));
}

// A schema or object-name expression that the search refused does not come back from
// the history after the program ends, however it ends, to narrow a later search while
// the box is out of sight; the box still shows it to be mended.
TEST_F(WindowFixture, ARefusedNameExpressionDoesNotComeBackAfterARestart) {
    ini::Write(state.InstanceIniPath, "GR_SchL_P1", "101", ">HRM");
    ini::Write(state.InstanceIniPath, "GR_SchL_P1", "CNT", "1");
    ini::Write(state.InstanceIniPath, "GR_SchL_P1", "IND", "1");
    TForm1& f = Open();
    state.OptOnly_P1 = true;  // no connect: the criteria are checked all the same
    state.OptAddSrh_P1 = true;
    QTest::mouseClick(Child<QToolButton>("RegExSchem_P1"), Qt::LeftButton);
    QTest::mouseClick(Child<QToolButton>("RegExOb_P1"), Qt::LeftButton);
    auto* schemas = Child<QComboBox>("SchL_P1");
    auto* names = Child<QComboBox>("ObjNm_P1");
    schemas->setEditText(QStringLiteral("^(S"));
    QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(schemas, &leave);    // committed on leaving the box, as typed
    names->setEditText(QStringLiteral("EMP["));  // pending until the search commits it
    Child<QComboBox>("SrhTxt_P1T1")->setEditText(QStringLiteral("salary"));
    QTest::mouseClick(Child<QWidget>("BtnSearch"), Qt::LeftButton);
    const QString log = Child<QTextEdit>("RichEd3_1a")->toPlainText();
    EXPECT_TRUE(log.contains(QStringLiteral("(Schemas to search)"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("(Object Name)"))) << log.toStdString();
    EXPECT_EQ(schemas->currentText(), QStringLiteral("^(S"));
    EXPECT_EQ(names->currentText(), QStringLiteral("EMP["));

    // Leaving the box again and closing the window store nothing of them.
    QApplication::sendEvent(schemas, &leave);
    QApplication::sendEvent(names, &leave);
    f.close();
    w.reset();
    for (const char* section : {"GR_SchL_P1", "GR_ObjNm_P1"}) {
        SCOPED_TRACE(section);
        for (const auto& [key, value] : ini::ReadSection(state.InstanceIniPath, section)) {
            EXPECT_TRUE(value.find("^(S") == std::string::npos && value.find("EMP[") == std::string::npos)
                << key << "=" << value;
        }
    }

    AppState again;
    SetProgramPaths(again, dir.Path().string());
    again.SlotNumber = "1";
    SetWorkspacePaths(again);
    TForm1 restarted(again);
    auto* schemasAgain = restarted.findChild<QComboBox*>(QStringLiteral("SchL_P1"));
    ASSERT_NE(schemasAgain, nullptr);
    EXPECT_EQ(schemasAgain->currentText(), QString());
    EXPECT_EQ(schemasAgain->itemText(0), QStringLiteral("HRM"));
    EXPECT_EQ(restarted.findChild<QComboBox*>(QStringLiteral("ObjNm_P1"))->currentText(), QString());
}

namespace {

// The controls of a band whose caption is cut or that lie outside the window's width.
std::vector<std::string> CutOrOutside(QWidget* band, QWidget* window, int clipRight) {
    std::vector<std::string> faults;
    for (QWidget* c : band->findChildren<QWidget*>()) {
        if (!c->isVisibleTo(window))
            continue;
        const QString name =
            c->objectName().isEmpty() ? QString::fromLatin1(c->metaObject()->className()) : c->objectName();
        int needs = -1;
        if (auto* b = qobject_cast<QAbstractButton*>(c); b && !b->text().isEmpty())
            needs = b->minimumWidth() == b->maximumWidth() ? b->minimumWidth() : b->sizeHint().width();
        else if (auto* l = qobject_cast<QLabel*>(c); l && !l->text().isEmpty() && !l->wordWrap())
            needs = l->sizeHint().width();
        else if (auto* k = qobject_cast<QComboBox*>(c))
            needs = k->isEditable() ? k->minimumSizeHint().width() : k->sizeHint().width();
        if (needs >= 0 && c->width() < needs)
            faults.push_back(name.toStdString() + " cut: " + std::to_string(c->width()) + " < " +
                             std::to_string(needs));
        if (needs >= 0 && c->mapTo(window, QPoint(c->width(), 0)).x() > clipRight)
            faults.push_back(name.toStdString() + " beyond the right edge");
    }
    return faults;
}

// The labels as a connection to the demo dictionary leaves them.
void ShowConnection(AppState& state) {
    state.Labels->SetDataBaseLabel("DEMO", "DEMO");
    state.Labels->SetUserLabel("DEMO_DEV", "DEMO_DEV");
}

QScrollArea* ShowCriteriaPage(TForm1& f, int page) {
    f.CriteriaPages()->setCurrentIndex(page);
    QApplication::processEvents();
    return qobject_cast<QScrollArea*>(f.CriteriaPages()->currentWidget());
}

}  // namespace

// At 1024 x 700 every caption is whole and every control within reach: the criteria
// pages scroll down, with a scroll bar that shows it, but never clip on the right.
TEST_F(WindowFixture, AtASmallSizeEveryCaptionIsWholeAndEveryControlWithinReach) {
    TForm1& f = Open();
    ShowConnection(state);
    f.resize(1024, 700);
    f.show();
    QApplication::processEvents();
    EXPECT_EQ(f.size(), QSize(1024, 700))
        << "smallest: " << f.minimumSizeHint().width() << " x " << f.minimumSizeHint().height() << ", tool panel "
        << f.ToolPanel()->minimumSizeHint().width() << ", criteria " << f.CriteriaPages()->minimumSizeHint().width();
    for (const auto& fault : CutOrOutside(f.ToolPanel(), &f, f.width()))
        ADD_FAILURE() << fault;
    for (int page = 0; page < 2; ++page) {
        SCOPED_TRACE(page);
        QScrollArea* pane = ShowCriteriaPage(f, page);
        ASSERT_NE(pane, nullptr);
        EXPECT_LE(pane->widget()->width(), pane->viewport()->width());
        const int right = pane->viewport()->mapTo(&f, QPoint(pane->viewport()->width(), 0)).x();
        for (const auto& fault : CutOrOutside(pane->widget(), &f, right))
            ADD_FAILURE() << fault;
        EXPECT_TRUE(pane->widget()->height() <= pane->viewport()->height() || pane->verticalScrollBar()->isVisible());
    }
}

// At its first size the window fits a 1366 x 768 screen with its frame and a panel,
// and shows both criteria pages whole.
TEST_F(WindowFixture, TheFirstSizeShowsTheWholeCriteriaPages) {
    TForm1& f = Open();
    ShowConnection(state);
    f.show();
    QApplication::processEvents();
    EXPECT_LE(f.height(), 690);
    for (const auto& fault : CutOrOutside(f.ToolPanel(), &f, f.width()))
        ADD_FAILURE() << fault;
    for (int page = 0; page < 2; ++page) {
        SCOPED_TRACE(page);
        QScrollArea* pane = ShowCriteriaPage(f, page);
        ASSERT_NE(pane, nullptr);
        EXPECT_LE(pane->widget()->minimumSizeHint().height(), pane->viewport()->height());
        EXPECT_FALSE(pane->verticalScrollBar()->isVisible());
    }
}

namespace {

// The controls of the window a user works with, as they are shown now.
bool IsControl(QWidget* w) {
    if (w->objectName() == QStringLiteral("ButtonF"))
        return false;  // the commits' 1 x 1 focus target
    if (qobject_cast<QLineEdit*>(w->parentWidget()) || qobject_cast<QComboBox*>(w->parentWidget()))
        return false;  // a part of a box or an edit: the folder edit's button is its Enter key
    return qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QLineEdit*>(w) ||
           qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w);
}

std::string NameOf(QWidget* w) {
    if (!w)
        return "(none)";
    return (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName())
        .toStdString();
}

std::string Names(const std::vector<QWidget*>& widgets) {
    std::string out;
    for (QWidget* w : widgets)
        out += NameOf(w) + " ";
    return out;
}

// Where each key press of a round puts the focus, from the focus now until it is back
// there; null at the end when it never came back.
std::vector<QWidget*> FocusRound(Qt::Key key, std::size_t most, const std::function<void(QWidget*)>& landed = {}) {
    QWidget* first = QApplication::focusWidget();
    std::vector<QWidget*> seen{first};
    for (QWidget* at = first; seen.size() <= most;) {
        QTest::keyClick(at, key);
        QApplication::processEvents();
        at = QApplication::focusWidget();
        if (at == first)
            return seen;
        seen.push_back(at);
        if (landed && at)
            landed(at);
    }
    seen.push_back(nullptr);
    return seen;
}

// A window at the small size with entries in its histories, so that leaving a box
// commits it.
TForm1& OpenForKeys(WindowFixture& fx) {
    for (const char* box : {"SrhTxt_P1T1", "SrhTxt_P1T2", "SrhTxt_T3", "SchL_P1", "ObjNm_P1", "AMsk_P1"}) {
        const std::string section = std::string("GR_") + box;
        ini::Write(fx.state.InstanceIniPath, section, "101", ">employee");
        ini::Write(fx.state.InstanceIniPath, section, "CNT", "1");
        ini::Write(fx.state.InstanceIniPath, section, "IND", "1");
    }
    TForm1& f = fx.Open();
    f.resize(1024, 700);
    f.show();
    QApplication::setActiveWindow(&f);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&f));
    QApplication::processEvents();
    return f;
}

}  // namespace

// Tab from a fresh window stops at every control in reading order, scrolls the
// criteria page to each of its controls and comes back round; Shift+Tab goes the
// same round backwards. Leaving a history box commits it without undoing the key.
TEST_F(WindowFixture, TabReachesEveryControlInTurnAndComesBackRound) {
    TForm1& f = OpenForKeys(*this);
    QWidget* first = QApplication::focusWidget();
    EXPECT_EQ(NameOf(first), "Srch_Tip");
    auto* pane = qobject_cast<QScrollArea*>(f.CriteriaPages()->currentWidget());
    ASSERT_NE(pane, nullptr);
    // Where Tab lands the ring shows it, and a control of the criteria page is scrolled
    // into sight.
    const std::vector<QWidget*> forward = FocusRound(Qt::Key_Tab, 200, [pane, &f](QWidget* at) {
        QWidget* ring = f.FocusRing();
        EXPECT_TRUE(ring->isVisible() && ring->parentWidget() == at->parentWidget() &&
                    ring->geometry().contains(at->geometry()))
            << "no ring round " << NameOf(at);
        if (!pane->widget()->isAncestorOf(at))
            return;
        const QRect shown(at->mapTo(pane->viewport(), QPoint(0, 0)), at->size());
        EXPECT_TRUE(pane->viewport()->rect().contains(shown)) << NameOf(at) << " out of sight";
    });
    SCOPED_TRACE("Tab round: " + Names(forward));

    // Every control shown is a stop, once, and nothing else is.
    std::vector<QWidget*> controls;
    for (QWidget* c : f.findChildren<QWidget*>())
        if (IsControl(c) && c->isVisible() && c->isEnabled())
            controls.push_back(c);
    for (QWidget* c : controls)
        EXPECT_EQ(std::count(forward.begin(), forward.end(), c), 1) << "missed: " << NameOf(c);
    for (QWidget* w : forward)
        EXPECT_TRUE(!w || std::find(controls.begin(), controls.end(), w) != controls.end())
            << NameOf(w) << " is no control";
    ASSERT_NE(forward.back(), nullptr) << "Tab did not come back round";
    // scripts/first-minute.py counts its Tabs from this round rather than from a copy of
    // the order that a change of the window would leave behind.
    if (const char* out = std::getenv("LORVANE_TAB_ROUND")) {
        std::ofstream file(out);
        for (QWidget* w : forward)
            file << NameOf(w) << '\n';
        EXPECT_TRUE(file.flush()) << "the Tab round could not be written to " << out;
    }

    // The criteria page in reading order: each stop on the row of the one before and to
    // its right, or on a row below.
    QWidget* panel = pane->widget();
    QWidget* before = nullptr;
    for (QWidget* w : forward) {
        if (!w || !panel->isAncestorOf(w))
            continue;
        if (before) {
            const QRect a(before->mapTo(panel, QPoint(0, 0)), before->size());
            const QRect b(w->mapTo(panel, QPoint(0, 0)), w->size());
            const bool sameRow = b.top() < a.bottom() && a.top() < b.bottom();
            EXPECT_TRUE(sameRow ? b.left() >= a.right() : b.top() >= a.bottom())
                << NameOf(before) << " then " << NameOf(w);
        }
        before = w;
    }

    // Shift+Tab: the same round backwards.
    std::vector<QWidget*> expected{first};
    expected.insert(expected.end(), forward.rbegin(), forward.rend() - 1);
    EXPECT_EQ(Names(FocusRound(Qt::Key_Backtab, forward.size() + 5)), Names(expected));
    EXPECT_EQ(GetValoareIni(state.InstanceIniPath, "GR_SrhTxt_P1T1", "101"), ">employee");
}

// Space presses the switch that has the focus as a click does: the option and its key
// follow, and the focus stays on the switch.
TEST_F(WindowFixture, SpacePressesTheFocusedSwitchAndKeepsTheFocus) {
    OpenForKeys(*this);
    const struct {
        const char* name;
        const char* button;
        const char* key;
        bool AppState::*option;
    } rows[] = {
        {"text-1 switch", "Whole_P1T1", "Whole_P1T1", &AppState::OptWhole_P1T1},
        {"text-2 switch", "Case_P1T2", "Case_P1T2", &AppState::OptCase_P1T2},
        {"object type", "Proc_P1", "Proc_P1", &AppState::OptProc_P1},
        {"text-3 switch", "Whole_T3", "Whole_T3", &AppState::OptWhole_T3},
        {"Containing", "Contine_P1T2", "ConBeg_P1T2", &AppState::OptConBeg_P1T2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto* b = Child<QToolButton>(row.button);
        const bool was = state.*row.option;
        Child<QComboBox>("SrhTxt_P1T1")->setFocus(Qt::OtherFocusReason);
        Child<QComboBox>("SrhTxt_P1T1")->setEditText(QStringLiteral("pending"));
        b->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        QTest::keyClick(b, Qt::Key_Space);
        QApplication::processEvents();
        EXPECT_EQ(state.*row.option, !was);
        EXPECT_EQ(b->isChecked(), !was);
        EXPECT_EQ(Setup(row.key), !was ? "Y" : "N");
        EXPECT_EQ(NameOf(QApplication::focusWidget()), row.button);
        EXPECT_EQ(GetValoareIni(state.InstanceIniPath, "GR_SrhTxt_P1T1", "101"), ">pending");
    }
}

// A box whose value changes only through its list drops typed and arrow keys, but its
// list opens from the keyboard, where the arrow keys and Enter choose.
TEST_F(WindowFixture, AListOnlyBoxIsChosenFromTheKeyboardThroughItsList) {
    TForm1& f = OpenForKeys(*this);
    const struct {
        const char* name;
        const char* box;
        Qt::Key opens;
        Qt::KeyboardModifiers modifiers;
    } rows[] = {
        {"LIKE kind, F4", "TipLIKE_P1T1", Qt::Key_F4, Qt::NoModifier},
        {"LIKE kind of text 3, Alt+Down", "TipLIKE_T3", Qt::Key_Down, Qt::AltModifier},
        {"search type, Space", "Srch_Tip", Qt::Key_Space, Qt::NoModifier},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto* box = Child<QComboBox>(row.box);
        box->setFocus(Qt::TabFocusReason);
        const int was = box->currentIndex();
        for (Qt::Key dropped : {Qt::Key_Down, Qt::Key_End, Qt::Key_O})
            QTest::keyClick(box, dropped);
        EXPECT_EQ(box->currentIndex(), was);
        QTest::keyClick(box, row.opens, row.modifiers);
        ASSERT_TRUE(box->view()->isVisible());
        QTest::keyClick(box->view(), was + 1 < box->count() ? Qt::Key_Down : Qt::Key_Up);
        QTest::keyClick(box->view(), Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_FALSE(box->view()->isVisible());
        EXPECT_NE(box->currentIndex(), was);
    }
    EXPECT_EQ(state.OptTipLIKE_P1T1, Child<QComboBox>("TipLIKE_P1T1")->currentIndex());
    EXPECT_EQ(Setup("TipLIKE_P1T1"), std::to_string(state.OptTipLIKE_P1T1));
    EXPECT_EQ(f.CriteriaPages()->currentIndex(), state.SearchTypeIdx);
}

// A long text kept in the history of a box, as a hit click leaves it for the find box,
// does not widen the window: its least width stays within the small size of 1024 x 700
// (under any screen's width), and the window can still be made that small.
TEST_F(WindowFixture, ALongTextInAHistoryBoxLeavesTheWindowItsSize) {
    const std::string longText(5000, 'q');
    const struct {
        const char* name;
        const char* box;
        int sourcePage;  // loaded as a search loads it and shown as a hit click shows it; -1: loaded at start-up
    } rows[] = {
        {"find box of the code hits", "cbSearchText_1", 0},
        {"find box of the APEX hits", "cbSearchText_2", 1},
        {"text 3", "SrhTxt_T3", -1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string section = std::string("GR_") + row.box;
        ini::Write(state.InstanceIniPath, section, "101", ">" + longText);
        ini::Write(state.InstanceIniPath, section, "CNT", "1");
        ini::Write(state.InstanceIniPath, section, "IND", "1");
        TForm1& f = Open();
        f.resize(1024, 700);
        f.show();
        QApplication::processEvents();
        auto* box = Child<THistCombo>(row.box);
        if (row.sourcePage >= 0) {
            GtLstCmBox(state.InstanceIniPath, *box);
            f.SourceArea()->setCurrentIndex(row.sourcePage);
        }
        QApplication::processEvents();
        ASSERT_EQ(box->itemText(0).size(), 5000);
        EXPECT_LE(f.minimumSizeHint().width(), 1024);
        EXPECT_LE(f.minimumSize().width(), 1024);
        f.resize(1024, 700);
        QApplication::processEvents();
        EXPECT_EQ(f.size(), QSize(1024, 700));
        w.reset();
        ini::EraseSection(state.InstanceIniPath, section);
    }
}
