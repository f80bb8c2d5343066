/*
 * Drives the direct and client connect dialogs through their widgets, then checks what they leave
 * in the Rec_Prj record, the instance ini file and AppState. Each test builds its dialog on the
 * fixture's state and record, and the ini path points into a fresh temporary folder, so nothing
 * carries over between tests. Dialogs end by clicking named buttons, sending keys, or calling
 * close or reject. The tests then read ConResult, ErrMessage and the Login fields. Modal runs are
 * driven by zero-delay timers, which act on the active modal widget once the dialog's event loop
 * has started.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

#include "core/connect/ConectClient.h"
#include "core/connect/ConectDirect.h"
#include "core/connect/ConnectHostQt.h"
#include "core/settings/HistoryCombo.h"
#include "core/settings/Settings.h"
#include "core/state/AppState.h"
#include "support/QtApp.h"
#include "support/TempDir.h"

namespace {

struct ConDialogFixture : ::testing::Test {
    // Runs once before any test of the suite, ahead of every widget construction.
    static void SetUpTestSuite() { EnsureQApplication(); }
    TempDir dir;
    AppState state;
    Rec_Prj rec;
    void SetUp() override {
        state.InstanceIniPath = dir.File("Lorvane.ini");
        state.StartupDone = true;
        // ConResult starts at 1, so each test can tell that the dialog overwrote it with 0 on
        // connect or -2 on cancel.
        rec.ConResult = 1;
    }
    // ASSERT_NE inside a void helper returns only from the helper, so a missing button fails the
    // test while the caller carries on.
    static void Click(QWidget& dialog, const char* name) {
        auto* button = dialog.findChild<QPushButton*>(QString::fromUtf8(name));
        ASSERT_NE(button, nullptr) << name;
        button->click();
    }
};

TEST_F(ConDialogFixture, DirectOpensWithHistoriesPortAndRule) {
    // The ini holds one history each for the user, server and host boxes; the test expects the
    // entry named by IND to be shown, so IND=2 selects ORCL, the second server.
    dir.Write("Lorvane.ini",
              "[SETUP]\nPort=1522\n[GR_UsrLstD]\n101=>system\nCNT=1\nIND=1\n"
              "[GR_LstServerD]\n101=>XEPDB1\n102=>ORCL\nCNT=2\nIND=2\n[GR_HostD]\n101=>dbhost\nCNT=1\n");
    TConDirect dlg(state, rec);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Connect to Oracle (Direct mode)"));
    EXPECT_FALSE(dlg.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(dlg.UsrLstD->currentText(), QStringLiteral("system"));
    EXPECT_EQ(dlg.LstServerD->currentText(), QStringLiteral("ORCL"));
    EXPECT_EQ(dlg.HostD->currentText(), QStringLiteral("dbhost"));
    EXPECT_EQ(dlg.Port->text(), QStringLiteral("1522"));
    // ConectAs follows the user-name rule, and system gives SysDba; the box is not editable, so
    // only listed choices are possible.
    EXPECT_EQ(dlg.ConectAs->currentText(), QStringLiteral("SysDba"));
    EXPECT_TRUE(dlg.Passw->text().isEmpty());
    EXPECT_FALSE(dlg.ConectAs->isEditable());
    EXPECT_EQ(dlg.Passw->maxLength(), 30);
    EXPECT_EQ(dlg.Passw->echoMode(), QLineEdit::Password);
}

TEST_F(ConDialogFixture, ConnectAsFollowsEveryUserChange) {
    TConDirect dlg(state, rec);
    const struct {
        const char* user;
        const char* shown;
    } rows[] = {{"system", "SysDba"}, {"scott", "Normal"}, {"Sys", "SysDba"}, {"", "Normal"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.user);
        // Every edit of the user box reruns the rule at once, with no focus change or commit
        // needed.
        dlg.UsrLstD->setEditText(QString::fromUtf8(row.user));
        EXPECT_EQ(dlg.ConectAs->currentText(), QString::fromUtf8(row.shown));
    }
    // SysOper is chosen after the user name and kept.
    dlg.ConectAs->setCurrentIndex(1);
    Click(dlg, "BtnConect");
    // Index 1 survives the connect, so a manual choice made after the last user edit is not
    // recomputed from the name.
    EXPECT_EQ(rec.ConnectAs, 1);
}

TEST_F(ConDialogFixture, PortTakesDigitsOnlyAndIsStoredAtOnce) {
    TConDirect dlg(state, rec);
    dlg.show();
    dlg.Port->setFocus();
    // The letters are dropped as typed, and each accepted keystroke is written to the ini straight
    // away, before any clamping: 70000 is stored as typed.
    QTest::keyClicks(dlg.Port, QStringLiteral("7a0b000"));
    EXPECT_EQ(dlg.Port->text(), QStringLiteral("70000"));
    EXPECT_EQ(GetValoareIni(state.InstanceIniPath, "SETUP", "Port"), "70000");
    // Finishing the edit clamps the text to 65535 and stores the clamped value again.
    emit dlg.Port->editingFinished();
    EXPECT_EQ(dlg.Port->text(), QStringLiteral("65535"));
    EXPECT_EQ(GetValoareIni(state.InstanceIniPath, "SETUP", "Port"), "65535");
    dlg.Port->clear();
    emit dlg.Port->editingFinished();
    // An empty port is replaced by 1521 when editing finishes.
    EXPECT_EQ(dlg.Port->text(), QStringLiteral("1521"));
}

TEST_F(ConDialogFixture, DirectConnectFillsTheRecord) {
    const struct {
        const char* name;
        const char* port;
        int expected;
    } rows[] = {{"port as typed", "1522", 1522},
                {"empty port", "", 1521},
                {"port above cap", "99999", 65535},
                {"port zero", "0", 1}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Rec_Prj r;
        TConDirect dlg(state, r);
        // User, server and host carry surrounding spaces that the connect trims; the password is
        // kept as typed.
        dlg.UsrLstD->setEditText(QStringLiteral("  scott "));
        dlg.LstServerD->setEditText(QStringLiteral(" XEPDB1 "));
        dlg.HostD->setEditText(QStringLiteral(" dbhost "));
        dlg.Passw->setText(QStringLiteral(" 1tiger# "));
        dlg.Port->setText(QString::fromUtf8(row.port));
        Click(dlg, "BtnConect");
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(r.ConResult, 0);
        EXPECT_EQ(r.LoginUser, "scott");
        EXPECT_EQ(r.LoginServer, "XEPDB1");
        EXPECT_EQ(r.LoginHost, "dbhost");
        EXPECT_EQ(r.LoginPassword, " 1tiger# ");  // not trimmed, any first character
        EXPECT_EQ(r.LoginPort, row.expected);
        EXPECT_EQ(r.ConnectAs, 0);
    }
    // The box the user typed into last was committed, not lost with the dialog.
    EXPECT_EQ(GetValoareIni(state.InstanceIniPath, "GR_HostD", "101"), ">dbhost");
    // Destroying the dialog clears the pending-box pointer, so state keeps no pointer to a widget
    // that is gone.
    EXPECT_EQ(state.PendingCombo, nullptr);
}

TEST_F(ConDialogFixture, CancelEscAndCloseAllCancel) {
    const struct {
        const char* name;
        void (*leave)(TConBase&);
    } rows[] = {
        {"Cancel button", [](TConBase& d) { d.findChild<QPushButton*>(QStringLiteral("BtnCancel"))->click(); }},
        {"Esc", [](TConBase& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
        {"window close", [](TConBase& d) { d.close(); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Rec_Prj r;
        r.ConResult = 1;
        r.LoginUser = "before";
        TConDirect dlg(state, r);
        dlg.show();
        dlg.UsrLstD->setEditText(QStringLiteral("typed"));
        row.leave(dlg);
        EXPECT_EQ(dlg.result(), QDialog::Rejected);
        // All three ways out give -2 in both ConResult and OraErrCode and a fixed message, and
        // they leave the Login fields as they were.
        EXPECT_EQ(r.ConResult, -2);
        EXPECT_EQ(r.OraErrCode, -2);
        EXPECT_EQ(r.ErrMessage, "User clicked \"Cancel\"");
        EXPECT_EQ(r.LoginUser, "before");
    }
}

TEST_F(ConDialogFixture, PendingBoxForgottenWhenDialogGoes) {
    {
        TConDirect dlg(state, rec);
        dlg.LstServerD->setEditText(QStringLiteral("new"));
        // Editing a history box registers it in state.PendingCombo until it is committed.
        EXPECT_EQ(state.PendingCombo, static_cast<HistoryBox*>(dlg.LstServerD));
        dlg.reject();
    }
    EXPECT_EQ(state.PendingCombo, nullptr);
}

TEST_F(ConDialogFixture, ClientListsHistoryThenNewAliases) {
    dir.Write("Lorvane.ini", "[GR_LstServerC]\n101=>prod\n102=>XE\nCNT=2\nIND=2\n[GR_UsrList]\n101=>hr\nCNT=1\n");
    // Server history comes first, then each alias not already present, ignoring case, so PROD and
    // xe are left out after prod and XE.
    TConClient dlg(state, rec, {"OraHome19", "OraClient21"}, {"ORCL", "PROD", "xe", "TEST"});
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Connect to Oracle (Client mode)"));
    EXPECT_EQ(dlg.LstServerC->Items(), (std::vector<std::string>{"prod", "XE", "ORCL", "TEST"}));
    EXPECT_EQ(dlg.LstServerC->currentText(), QStringLiteral("prod"));
    EXPECT_EQ(dlg.HomeName->Items(), (std::vector<std::string>{"OraHome19", "OraClient21"}));
    EXPECT_EQ(dlg.HomeName->currentText(), QStringLiteral("OraHome19"));
    EXPECT_EQ(dlg.UsrList->currentText(), QStringLiteral("hr"));
    EXPECT_EQ(dlg.ConectAs->currentText(), QStringLiteral("Normal"));

    dlg.HomeName->setCurrentIndex(1);
    dlg.Passw->setText(QStringLiteral("pw"));
    // A stale message is set here so the test can see that a successful connect clears it.
    rec.ErrMessage = "old";
    Click(dlg, "BtnConectC");
    EXPECT_EQ(rec.ConResult, 0);
    EXPECT_EQ(rec.ErrMessage, "");
    EXPECT_EQ(rec.LoginUser, "hr");
    EXPECT_EQ(rec.LoginServer, "prod");
    EXPECT_EQ(rec.LoginPassword, "pw");
    EXPECT_EQ(rec.HomeNameText, "OraClient21");
    // The index is the dialog's own (its list reorders on commit); the name is what counts.
    EXPECT_EQ(rec.HomeIdx, dlg.HomeName->currentIndex());
}

TEST_F(ConDialogFixture, ClientWithoutHistoryShowsFirstAlias) {
    // With no history the first alias is shown, and an empty home list gives an empty combo.
    TConClient dlg(state, rec, {}, {"ORCL", "XE"});
    EXPECT_EQ(dlg.LstServerC->currentText(), QStringLiteral("ORCL"));
    EXPECT_EQ(dlg.HomeName->count(), 0);
    Click(dlg, "BtnCancelClient");
    EXPECT_EQ(rec.ConResult, -2);
}

TEST_F(ConDialogFixture, ModalRunGivesTheCursorBack) {
    TConDirect dlg(state, rec);
    // The timer fires inside RunConDialog's modal loop, checks that an override cursor is active
    // during the run, and then presses Esc.
    QTimer::singleShot(0, &dlg, [&dlg] {
        EXPECT_NE(QApplication::overrideCursor(), nullptr);
        QTest::keyClick(&dlg, Qt::Key_Escape);
    });
    RunConDialog(dlg);
    // After the run the override cursor is gone again.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(rec.ConResult, -2);
}

// Stubs the host's page, home and error hooks so only its dialog handling runs.
struct WindowHost : ConnectHostQt {
    using ConnectHostQt::ConnectHostQt;
    void ShowSearchPages(int) override {}
    void ShowLogPage() override {}
    void SelectHome(int) override {}
    void ReportError(const std::string&) override {}
};

TEST_F(ConDialogFixture, HostRunsTheClientDialogModally) {
    QWidget window;
    // With one home listed, the connect records that home's name in HomeNameText.
    state.OracleHomeList = {"OraHome19"};
    WindowHost host(state, &window);
    // The dialog only exists once RunClientDialog has started its modal loop, so the timer looks
    // it up as the active modal widget.
    QTimer::singleShot(0, &window, [] {
        auto* dlg = qobject_cast<TConClient*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        dlg->UsrList->setEditText(QStringLiteral("scott"));
        dlg->Passw->setText(QStringLiteral("pw"));
        dlg->findChild<QPushButton*>(QStringLiteral("BtnConectC"))->click();
    });
    host.RunClientDialog(rec, {"ORCL"});
    EXPECT_EQ(rec.ConResult, 0);
    EXPECT_EQ(rec.LoginServer, "ORCL");
    EXPECT_EQ(rec.HomeNameText, "OraHome19");
    // After the host's run no pending box remains in state.
    EXPECT_EQ(state.PendingCombo, nullptr);
}

}  // namespace
